/*
 * Copies pixels between pictures and SDL surfaces, and starts and stops SDL_ttf for its owners.
 * Both copies go row by row, because a picture's rows are packed while a surface may pad its own.
 */
#include "platform/render/backend/SdlHandles.h"

#include <cstring>

#include "platform/render/backend/ModuleLog.h"

namespace platform::render {

SurfacePtr SurfaceFromPicture(const Picture& picture) {
    if (picture.empty()) {
        // SDL has not failed here, so the message is set by hand for callers that report
        // SDL_GetError after a null.
        SDL_SetError("the picture has no pixels");
        return nullptr;
    }
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return nullptr;
    }
    // Four bytes a pixel: a row of 3 pixels is 12 bytes, and the next one starts at the surface's
    // pitch, which may be larger.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    auto* target = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(target + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                    picture.pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
    }
    return surface;
}

Picture PictureFromSurface(SDL_Surface& surface) {
    // Makes a new surface even when the format already matches, so the argument is left unchanged.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        return {};
    }
    Picture picture(converted->w, converted->h);
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    const auto* source = static_cast<const uint8_t*>(converted->pixels);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * rowBytes,
                    source + static_cast<size_t>(y) * static_cast<size_t>(converted->pitch), rowBytes);
    }
    return picture;
}

TtfLibrary::TtfLibrary() {
    // TTF_Init counts its callers, so every owner may call it and TTF_Quit once each.
    ok_ = TTF_Init() == 0;
    if (!ok_) {
        ModuleLog(log::Level::Error, fmt::format("Fonts unavailable: {}", TTF_GetError()));
    }
}

TtfLibrary::~TtfLibrary() {
    // Only a successful start is paired with a quit; an extra one would take away another owner's
    // count.
    if (ok_) {
        TTF_Quit();
    }
}

}  // namespace platform::render
