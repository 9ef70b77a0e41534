#pragma once

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundles/BundleChecksum.h"
#include "platform/bundles/BundleList.h"
#include "platform/render/Picture.h"
#include "platform/render/PngFile.h"

namespace platform::bundles_test {

// A bundle's bytes, made in memory with libzip. Entries are stored uncompressed, so a test can damage
// an entry's bytes where it knows they are.
inline std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    std::string out;
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    out.resize(static_cast<size_t>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// A PNG file of one colour.
inline std::string PngOf(int width, int height, uint8_t red, uint8_t green = 0, uint8_t blue = 0) {
    render::Picture picture(width, height);
    for (size_t at = 0; at < picture.pixels.size(); at += 4) {
        picture.pixels[at] = red;
        picture.pixels[at + 1] = green;
        picture.pixels[at + 2] = blue;
        picture.pixels[at + 3] = 255;
    }
    return render::PngFile::Encode(picture).value();
}

// A PNG file whose chunks are all in order, with their CRCs, but whose picture data is no
// compressed picture: only the image loader can tell.
inline std::string UndecodablePngOf(int width, int height) {
    std::string png = PngOf(width, height, 1);
    const size_t data = png.find("IDAT");
    const uint32_t length = (uint32_t{static_cast<uint8_t>(png[data - 4])} << 24) |
                            (uint32_t{static_cast<uint8_t>(png[data - 3])} << 16) |
                            (uint32_t{static_cast<uint8_t>(png[data - 2])} << 8) |
                            static_cast<uint8_t>(png[data - 1]);
    std::fill_n(png.begin() + static_cast<std::ptrdiff_t>(data + 4), length, '\xff');
    const uint32_t crc =
        *bundles::BundleList::ReadChecksum(bundles::BundleChecksum(png.substr(data, 4 + length)));
    for (int byte = 0; byte < 4; ++byte) {
        png[data + 4 + length + static_cast<size_t>(byte)] =
            static_cast<char>((crc >> (24 - 8 * byte)) & 0xff);
    }
    return png;
}

}  // namespace platform::bundles_test
