#pragma once

// A polite request to end the process (SIGTERM, as screensaver hosts send it when they
// unblank), turned into something an event loop can wait for.

namespace platform {

// Catches the termination request from now on. Each request then makes one byte
// readable on the returned descriptor, so an event loop can notice it and end in
// order. -1 where the platform has no such request or it cannot be caught; the
// request then keeps its default effect.
int watchTerminationRequest();

} // namespace platform
