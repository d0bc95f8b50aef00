#pragma once

// Size of one memory module as the firmware's memory-device record (SMBIOS
// structure type 17) describes it.

#include <cstddef>
#include <cstdint>

namespace platform {

// The module size in KiB from a raw type-17 record; 0 for an empty socket, an
// unknown size, or a record that is not a well-formed memory device.
std::uint64_t memoryDeviceSizeKiB(const unsigned char* record, std::size_t size);

} // namespace platform
