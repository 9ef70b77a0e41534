/*
 * Moves pictures between memory, PNG bytes and files, leaving the actual encoding and decoding to
 * the rendering module's backend. Save goes through Encode and then the disk, while Load reads a
 * whole file and shares DecodeBytes with Decode. Each layer puts its own context in front of the
 * error from below, so the final message names both the operation and the cause.
 */
#include "platform/render/PngFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "platform/render/RenderModule.h"

namespace platform::render {

namespace {
// Errors come back without a prefix, since Load can name the file and Decode cannot.
Result<Picture> DecodeBytes(std::span<const uint8_t> bytes) {
    auto backend = RenderModule::Backend();
    if (!backend) {
        return backend.error();
    }
    return (*backend)->DecodeImage(bytes);
}
}  // namespace

Status PngFile::Save(const Picture& picture, const std::filesystem::path& file) {
    // Encoding comes before any disk work, so a picture that cannot be encoded leaves an existing
    // file untouched.
    auto bytes = Encode(picture);
    if (!bytes) {
        return Error{"cannot write " + file.string() + ": " + bytes.error().message};
    }
    // Folder and clean-up failures are not reported themselves: a missing folder shows up when the
    // stream fails below, and a failed removal must not hide the write error.
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    // "shots/a.png" is written as "shots/a.png.partial"; staying in the same folder keeps the
    // rename within one file system.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        // Closing flushes the buffer, so a full disk may only show here. The stream is tested
        // afterwards for that reason, and one test covers opening, writing and closing.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, ignored);
            return Error{"cannot write " + file.string() + ": " + std::generic_category().message(errno)};
        }
    }
    std::error_code renamed;
    // Replaces an older file of that name in one step.
    std::filesystem::rename(partial, file, renamed);
    if (renamed) {
        std::filesystem::remove(partial, ignored);
        return Error{"cannot write " + file.string() + ": " + renamed.message()};
    }
    return {};
}

Result<std::string> PngFile::Encode(const Picture& picture) {
    if (picture.empty()) {
        return Error{"cannot encode the picture: it has no pixels"};
    }
    auto backend = RenderModule::Backend();
    if (!backend) {
        return Error{"cannot encode the picture: " + backend.error().message};
    }
    auto bytes = (*backend)->EncodePng(picture);
    if (!bytes) {
        return Error{"cannot encode the picture: " + bytes.error().message};
    }
    return bytes;
}

Result<Picture> PngFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{"cannot read the picture " + file.string() + ": " +
                     std::generic_category().message(errno)};
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Error{"cannot read the picture " + file.string() + ": " +
                     std::generic_category().message(errno)};
    }
    // The span only views the string's memory, so `bytes` has to live until decoding returns.
    auto picture = DecodeBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    if (!picture) {
        return Error{"cannot read the picture " + file.string() + ": " + picture.error().message};
    }
    return picture;
}

Result<Picture> PngFile::Decode(std::span<const uint8_t> bytes) {
    auto picture = DecodeBytes(bytes);
    if (!picture) {
        return Error{"cannot read the picture: " + picture.error().message};
    }
    return picture;
}

}  // namespace platform::render
