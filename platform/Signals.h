#pragma once

// A polite request to end the process (SIGTERM, as screensaver hosts send it when they
// unblank), turned into something an event loop can wait for, with a deadline.

namespace platform {

// Catches the termination request from now on. Each request then makes one byte
// readable on the returned descriptor, so an event loop can notice it and end in
// order. The first request also starts a watchdog: a process still there
// `graceMsecs` later (its event loop held up by a long frame, say) is ended by the
// request's default action. -1 where the platform has no such request or it cannot
// be caught; the request then keeps its default effect.
int watchTerminationRequest(int graceMsecs);

// True once a termination request has arrived.
bool terminationRequested();

// Ends the process by the termination request itself, so that whoever sent it sees it
// die of that signal rather than exit normally. Returns only where there is no such
// request to end by.
void endByTerminationRequest();

} // namespace platform
