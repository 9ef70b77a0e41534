// The bundle reader on any bytes, with the rendering module's image loader: it must refuse or read
// them, never crash, and a bundle it reads holds only pictures with pixels under plain names.
//
// The first byte picks what the rest is: an even byte, the archive itself; an odd one, the bytes of
// one picture entry "crd_fuzz.png", packed here into a well-formed archive, so that the fuzzer
// reaches the picture checks and the image loader without first having to forge the archive's CRCs.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/bundles/AssetBundle.h"

namespace {

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// A ZIP archive of one stored (uncompressed) entry.
std::string StoredArchive(std::string_view name, std::span<const uint8_t> content) {
    const auto crc = static_cast<uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size())));
    const auto size = static_cast<uint32_t>(content.size());
    std::string out;
    Put32(out, 0x04034b50);  // local file header
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);  // stored
    Put32(out, 0);  // time and date
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(name.size()));
    Put16(out, 0);
    out += name;
    out.append(reinterpret_cast<const char*>(content.data()), content.size());
    const auto directory = static_cast<uint32_t>(out.size());
    Put32(out, 0x02014b50);  // central directory header
    Put16(out, 20);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(name.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // the local header's offset
    out += name;
    const auto directorySize = static_cast<uint32_t>(out.size()) - directory;
    Put32(out, 0x06054b50);  // end of central directory
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> rest(data + 1, size - 1);
    std::string packed;
    std::span<const uint8_t> archive = rest;
    if (data[0] % 2 == 1) {
        packed = StoredArchive("crd_fuzz.png", rest);
        archive = std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
    }
    auto bundle = platform::bundles::AssetBundle::Read(archive);
    if (!bundle) {
        return 0;
    }
    for (const auto& [name, picture] : bundle->pictures()) {
        if (name.empty() || name.find('/') != std::string::npos || !picture || picture->empty() ||
            picture->pixels.size() !=
                static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4) {
            std::abort();
        }
    }
    return 0;
}
