/*
 * Turns raw identification registers into text; the instruction comes in as a function pointer, so
 * this code itself needs no x86 compiler support.
 */
#include "platform/ProcessorBrand.h"

namespace platform {

std::string processorBrandFrom(CpuidFunction cpuid)
{
    constexpr std::uint32_t extendedBase = 0x80000000u;
    constexpr std::uint32_t firstBrandLeaf = 0x80000002u;
    constexpr std::uint32_t lastBrandLeaf = 0x80000004u;

    unsigned char buffer[64] = {};
    std::uint32_t registers[4] = {};
    cpuid(extendedBase, registers);
    const std::uint32_t highestLeaf = registers[0];
    // Below the base there are no extended leaves: the buffer stays zeroed and the result is
    // empty.
    if (highestLeaf >= extendedBase) {
        for (std::uint32_t leaf = firstBrandLeaf; leaf <= lastBrandLeaf && leaf <= highestLeaf; ++leaf) {
            cpuid(leaf, registers);
            // Leaf 0x80000003 lands at offset 16; three leaves fill 48 bytes, so the last 16 stay
            // zero and end the text.
            unsigned char* out = buffer + 16 * (leaf - firstBrandLeaf);
            for (std::uint32_t value : registers) {
                // Lowest byte first: 0x64636261 becomes "abcd".
                for (int byte = 0; byte < 4; ++byte)
                    *out++ = static_cast<unsigned char>(value >> (8 * byte));
            }
        }
    }

    std::size_t length = 0;
    while (length < sizeof buffer && buffer[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(buffer), length);
}

} // namespace platform
