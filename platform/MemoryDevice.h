#pragma once

// Size of one memory module as the firmware's memory-device record (SMBIOS
// structure type 17) describes it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The module size in KiB from a raw type-17 record; 0 for an empty socket, an
// unknown size, or a record that is not a well-formed memory device.
std::uint64_t memoryDeviceSizeKiB(const unsigned char* record, std::size_t size);

// Sum over the memory-device records in a directory laid out like the kernel's
// /sys/firmware/dmi/entries (one folder "17-N" per record, holding the file
// "raw"); 0 when there are none or none can be read.
std::uint64_t memoryModulesKiB(const std::string& entriesDirectory);

} // namespace platform
