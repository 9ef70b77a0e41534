#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/core/Result.h"
#include "platform/render/Picture.h"

namespace platform::render {

// PNG files of pictures: screenshots out, bundle and downloaded pictures in.
class PngFile {
  public:
    // Writes through a temporary file in the same folder, so that a reader polling for the file never
    // sees half of it.
    static Status Save(const Picture& picture, const std::filesystem::path& file);
    static Result<Picture> Load(const std::filesystem::path& file);
    // The PNG file's bytes, in memory (a picture served over HTTP).
    static Result<std::string> Encode(const Picture& picture);
    // Any format the image library reads (PNG, JPEG), from memory.
    static Result<Picture> Decode(std::span<const uint8_t> bytes);
};

}  // namespace platform::render
