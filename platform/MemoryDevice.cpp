/*
 * Adds up memory module sizes by reading each type 17 record in a directory and decoding its size
 * field. The decoder works on bytes alone and answers 0 for whatever it cannot use, so such
 * records leave the sum unchanged. Fields are read only after the record is known to be long
 * enough to hold them.
 */
#include "platform/MemoryDevice.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr unsigned char memoryDeviceType = 17;
constexpr std::size_t sizeOffset = 0x0C;
constexpr std::size_t extendedSizeOffset = 0x1C;
// No module in the socket.
constexpr std::uint16_t sizeNone = 0x0000;
constexpr std::uint16_t sizeUnknown = 0xFFFF;
// The size is too large for the word field and lives in the extended field.
constexpr std::uint16_t sizeExtended = 0x7FFF;
// Set: the word field counts KiB; clear: MiB.
constexpr std::uint16_t sizeInKiB = 0x8000;

// Starts from the last byte, the most significant: 00 40 gives 0x4000. A count above 4 would lose
// the upper bytes.
std::uint32_t readLittleEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::uint64_t memoryDeviceSizeKiB(const unsigned char* record, std::size_t size)
{
    // The header's length byte counts the formatted part; strings follow it.
    if (size < 2 || record[0] != memoryDeviceType)
        return 0;
    // The stated length is capped at the bytes present, so a truncated record is not read past its
    // end.
    const std::size_t formattedLength = record[1] < size ? record[1] : size;
    if (formattedLength < sizeOffset + 2)
        return 0;

    const auto word = static_cast<std::uint16_t>(readLittleEndian(record + sizeOffset, 2));
    if (word == sizeNone || word == sizeUnknown)
        return 0;
    if (word == sizeExtended) {
        if (formattedLength < extendedSizeOffset + 4)
            return 0;
        // The top bit is not part of the size. A value of 0x8000 is 32768 MiB, or 33554432 KiB.
        const std::uint32_t mebibytes = readLittleEndian(record + extendedSizeOffset, 4) & 0x7FFFFFFFu;
        return std::uint64_t{mebibytes} * 1024u;
    }
    // For example, 0x8200 means 512 KiB, while 0x4000 below means 16384 MiB, or 16777216 KiB.
    if (word & sizeInKiB)
        return word & ~sizeInKiB;
    return std::uint64_t{word} * 1024u;
}

std::uint64_t memoryModulesKiB(const std::string& entriesDirectory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::uint64_t total = 0;
    // The error code overloads do not throw for a missing directory; an error midway ends the loop
    // and keeps the sum so far.
    for (fs::directory_iterator it(entriesDirectory, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind("17-", 0) != 0)
            continue;
        std::ifstream in(it->path() / "raw", std::ios::binary);
        // A file that cannot be opened gives an empty record, which counts as 0.
        const std::vector<unsigned char> record((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
        total += memoryDeviceSizeKiB(record.data(), record.size());
    }
    return total;
}

} // namespace platform
