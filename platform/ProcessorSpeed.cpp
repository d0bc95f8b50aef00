#include "platform/ProcessorSpeed.h"

#include "platform/Platform.h"

#include <limits>

namespace platform {

namespace {

// `cycles` counted over `elapsed` counter ticks, scaled to `ticks`; the products stay
// within 64 bits for ticks < elapsed < 2^32.
std::uint64_t scaled(std::uint64_t cycles, std::uint64_t ticks, std::uint64_t elapsed)
{
    return cycles / elapsed * ticks + cycles % elapsed * ticks / elapsed;
}

// Cycles in one window of `ticks` counter ticks. A thread preempted inside the window
// sees the counter only after it resumes, past the window's end: the cycles are scaled
// back to the window by the ticks that really passed. The cycle readings lie outside
// the counter readings, so a preemption between the two can only add cycles, never
// take any away.
std::uint64_t windowCycles(const SpeedClocks& clocks, std::int64_t ticks)
{
    const std::uint64_t t0 = clocks.cycles();
    const std::int64_t start = clocks.counter();
    // The difference is taken in unsigned arithmetic so that a counter passing
    // its signed maximum still compares correctly.
    std::int64_t elapsed = 0;
    do {
        elapsed = static_cast<std::int64_t>(static_cast<std::uint64_t>(clocks.counter()) -
                                            static_cast<std::uint64_t>(start));
    } while (elapsed < ticks);
    const std::uint64_t t1 = clocks.cycles();
    if (ticks <= 0 || elapsed <= ticks)
        return t1 - t0;
    // A window stretched to billions of ticks says nothing; it is never the lowest.
    if (elapsed > std::int64_t{0xffffffff})
        return std::numeric_limits<std::uint64_t>::max();
    return scaled(t1 - t0, static_cast<std::uint64_t>(ticks), static_cast<std::uint64_t>(elapsed));
}

} // namespace

std::uint64_t cyclesPerSecond(std::uint64_t t0, std::uint64_t t1)
{
    return (t1 - t0) << 5;
}

double processorSpeedGHz(std::uint64_t cyclesPerSecond)
{
    const std::uint64_t wholeMHz = cyclesPerSecond / 1000000u;
    return static_cast<double>(wholeMHz) * 0.001;
}

// A window preempted next to a cycle reading counts the cycles of the time the thread
// waited as well; the lowest of several windows is one that ran through.
double measureProcessorSpeedGHz(const SpeedClocks& clocks)
{
    // Counter ticks in 1/32 s.
    const std::int64_t ticks = clocks.frequency() >> 5;
    std::uint64_t fewest = windowCycles(clocks, ticks);
    for (int window = 1; window < speedWindows; ++window) {
        const std::uint64_t cycles = windowCycles(clocks, ticks);
        if (cycles < fewest)
            fewest = cycles;
    }
    return processorSpeedGHz(cyclesPerSecond(0, fewest));
}

double measureProcessorSpeedGHz()
{
    return measureProcessorSpeedGHz({performanceCounter, performanceFrequency, cycleCounter});
}

} // namespace platform
