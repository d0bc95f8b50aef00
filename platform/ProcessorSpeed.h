#pragma once

// Processor speed from the cycle counter, timed against the high-resolution
// counter over one thirty-second of a second, the lowest of a few such windows.

#include <cstdint>

namespace platform {

// The three clocks the measurement reads; the real ones come from Platform.h.
struct SpeedClocks
{
    std::int64_t (*counter)();
    std::int64_t (*frequency)();
    std::uint64_t (*cycles)();
};

// Windows measured; the figure is the lowest, about 0.16 s in all.
constexpr int speedWindows = 5;

// Cycles per second from two cycle-counter readings taken 1/32 s apart:
// (t1 - t0) * 32, wrapping in unsigned 64-bit arithmetic.
std::uint64_t cyclesPerSecond(std::uint64_t t0, std::uint64_t t1);

// Whole megahertz (the remainder dropped) expressed in GHz.
double processorSpeedGHz(std::uint64_t cyclesPerSecond);

// Busy-waits 1/32 s on the given clocks `speedWindows` times and returns the speed in
// GHz from the window with the fewest cycles.
double measureProcessorSpeedGHz(const SpeedClocks& clocks);
// The same on the platform's own clocks.
double measureProcessorSpeedGHz();

} // namespace platform
