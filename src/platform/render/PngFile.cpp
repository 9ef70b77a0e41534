#include "platform/render/PngFile.h"

#include <system_error>

#include <SDL_image.h>

#include "platform/render/SdlHandles.h"

namespace platform::render {

Status PngFile::Save(const Picture& picture, const std::filesystem::path& file) {
    SurfacePtr surface = SurfaceFromPicture(picture);
    if (!surface) {
        return Error{"cannot write " + file.string() + ": " + SDL_GetError()};
    }
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    std::filesystem::path partial = file;
    partial += ".partial";
    if (IMG_SavePNG(surface.get(), partial.c_str()) != 0) {
        std::string reason = IMG_GetError();
        std::filesystem::remove(partial, ignored);
        return Error{"cannot write " + file.string() + ": " + reason};
    }
    std::error_code renamed;
    std::filesystem::rename(partial, file, renamed);
    if (renamed) {
        std::filesystem::remove(partial, ignored);
        return Error{"cannot write " + file.string() + ": " + renamed.message()};
    }
    return {};
}

Result<Picture> PngFile::Load(const std::filesystem::path& file) {
    SurfacePtr surface(IMG_Load(file.c_str()));
    if (!surface) {
        return Error{"cannot read the picture " + file.string() + ": " + IMG_GetError()};
    }
    Picture picture = PictureFromSurface(*surface);
    if (picture.empty()) {
        return Error{"cannot read the picture " + file.string() + ": " + SDL_GetError()};
    }
    return picture;
}

Result<Picture> PngFile::Decode(std::span<const uint8_t> bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        return Error{std::string("cannot read the picture: ") + SDL_GetError()};
    }
    SurfacePtr surface(IMG_Load_RW(stream, 1));
    if (!surface) {
        return Error{std::string("cannot read the picture: ") + IMG_GetError()};
    }
    Picture picture = PictureFromSurface(*surface);
    if (picture.empty()) {
        return Error{std::string("cannot read the picture: ") + SDL_GetError()};
    }
    return picture;
}

}  // namespace platform::render
