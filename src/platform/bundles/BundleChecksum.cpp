/*
 * Runs zlib's CRC-32 over the bytes in steps of at most 1 GiB, each continuing from the value
 * before.
 */
#include "platform/bundles/BundleChecksum.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

namespace platform::bundles {

std::string BundleChecksum(std::string_view bytes) {
    // A null buffer yields the starting value 0, so empty input gives "00000000".
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    constexpr size_t kStep = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kStep) {
        const size_t length = std::min(kStep, bytes.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(length));
    }
    return fmt::format("{:08x}", static_cast<uint32_t>(crc));
}

}  // namespace platform::bundles
