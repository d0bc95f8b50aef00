#pragma once

// Processor speed from the cycle counter, timed against the high-resolution
// counter over one thirty-second of a second.

#include <cstdint>

namespace platform {

// The three clocks the measurement reads; the real ones come from Platform.h.
struct SpeedClocks
{
    std::int64_t (*counter)();
    std::int64_t (*frequency)();
    std::uint64_t (*cycles)();
};

// Cycles per second from two cycle-counter readings taken 1/32 s apart:
// (t1 - t0) * 32, wrapping in unsigned 64-bit arithmetic.
std::uint64_t cyclesPerSecond(std::uint64_t t0, std::uint64_t t1);

// Whole megahertz (the remainder dropped) expressed in GHz.
double processorSpeedGHz(std::uint64_t cyclesPerSecond);

// Busy-waits 1/32 s on the given clocks and returns the speed in GHz.
double measureProcessorSpeedGHz(const SpeedClocks& clocks);
// The same on the platform's own clocks.
double measureProcessorSpeedGHz();

} // namespace platform
