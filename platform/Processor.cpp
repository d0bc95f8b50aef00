// The processor's own instructions, the same under every system: the time-stamp
// counter and the identification leaves. Only the compilers name them differently.

#include "platform/Platform.h"

#include "platform/ProcessorBrand.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#define VORLAN_HAVE_X86 1
#elif defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define VORLAN_HAVE_X86 1
#endif

namespace platform {

namespace {

#ifdef VORLAN_HAVE_X86
void cpuid(std::uint32_t leaf, std::uint32_t registers[4])
{
#ifdef _MSC_VER
    int values[4] = {};
    __cpuid(values, static_cast<int>(leaf));
    for (int i = 0; i < 4; ++i)
        registers[i] = static_cast<std::uint32_t>(values[i]);
#else
    __cpuid(leaf, registers[0], registers[1], registers[2], registers[3]);
#endif
}
#endif

} // namespace

std::uint64_t cycleCounter()
{
#ifdef VORLAN_HAVE_X86
    return __rdtsc();
#else
    return 0;
#endif
}

std::string processorBrand()
{
#ifdef VORLAN_HAVE_X86
    return processorBrandFrom(cpuid);
#else
    return {};
#endif
}

} // namespace platform
