#pragma once

// The processor brand text assembled from the extended identification leaves.

#include <cstdint>
#include <string>

namespace platform {

// Executes the identification instruction for `leaf` and stores EAX, EBX, ECX, EDX.
using CpuidFunction = void (*)(std::uint32_t leaf, std::uint32_t registers[4]);

// Asks leaf 0x80000000 for the highest extended leaf; if extended leaves exist,
// copies leaves 0x80000002..0x80000004 (as far as available), each as EAX EBX
// ECX EDX little-endian, into a zeroed 64-byte buffer and returns it up to the
// first zero byte. No trimming.
std::string processorBrandFrom(CpuidFunction cpuid);

} // namespace platform
