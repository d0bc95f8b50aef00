#pragma once

// A polite request to end the process, turned into something an event loop can wait
// for, with a deadline. The requests are SIGTERM, as screensaver hosts send it when they
// unblank, and SIGHUP, as a terminal or a session sends it when it goes away.

namespace platform {

// Catches the termination requests from now on; a SIGHUP that the process was started
// ignoring (under nohup) stays ignored. The first request makes one byte readable on the
// returned descriptor, so an event loop can notice it and end in order, and starts a
// watchdog: a process still there `graceMsecs` later (its event loop held up by a long
// frame, say) is ended by the request's default action, as is one asked a second time.
// -1 where the platform has no such request or it cannot be caught; the requests then
// keep their default effect.
int watchTerminationRequest(int graceMsecs);

// True once a termination request has arrived.
bool terminationRequested();

// Ends the process by the first termination request itself, so that whoever sent it
// sees it die of that signal rather than exit normally. Returns only where there is no
// such request to end by.
void endByTerminationRequest();

} // namespace platform
