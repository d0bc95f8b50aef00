#include "platform/ProcessorSpeed.h"

#include "platform/Platform.h"

namespace platform {

std::uint64_t cyclesPerSecond(std::uint64_t t0, std::uint64_t t1)
{
    return (t1 - t0) << 5;
}

double processorSpeedGHz(std::uint64_t cyclesPerSecond)
{
    const std::uint64_t wholeMHz = cyclesPerSecond / 1000000u;
    return static_cast<double>(wholeMHz) * 0.001;
}

double measureProcessorSpeedGHz(const SpeedClocks& clocks)
{
    const std::int64_t start = clocks.counter();
    // Counter ticks in 1/32 s.
    const std::int64_t ticks = clocks.frequency() >> 5;
    const std::uint64_t t0 = clocks.cycles();
    // The difference is taken in unsigned arithmetic so that a counter passing
    // its signed maximum still compares correctly.
    while (static_cast<std::int64_t>(static_cast<std::uint64_t>(clocks.counter()) -
                                     static_cast<std::uint64_t>(start)) < ticks) {
    }
    const std::uint64_t t1 = clocks.cycles();
    return processorSpeedGHz(cyclesPerSecond(t0, t1));
}

double measureProcessorSpeedGHz()
{
    return measureProcessorSpeedGHz({performanceCounter, performanceFrequency, cycleCounter});
}

} // namespace platform
