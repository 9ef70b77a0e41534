#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Result.h"
#include "platform/render/Picture.h"

namespace platform::render {

// Pictures to PNG bytes and back, with SDL_image, in memory.
class ImageCodec {
  public:
    static Result<std::string> EncodePng(const Picture& picture);
    // Any format SDL_image reads (PNG, JPEG).
    static Result<Picture> Decode(std::span<const uint8_t> bytes);
};

}  // namespace platform::render
