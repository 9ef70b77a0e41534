/*
 * Converts pictures to PNG bytes and image bytes to pictures without touching the disk. Encoding
 * gives SDL_image a custom stream whose callbacks write into a GrowingBuffer; decoding reads
 * through a stream over the caller's bytes. Both pass through an SDL surface and return SDL's
 * message as the error when a step fails.
 */
#include "platform/render/backend/ImageCodec.h"

#include <cstring>
#include <string>
#include <utility>

#include <SDL_image.h>

#include "platform/render/backend/SdlHandles.h"

namespace platform::render {
namespace {

// A stream that appends what is written to a text, so the image library can write a PNG into memory.
struct GrowingBuffer {
    std::string bytes;
    // Where the next write goes; a seek may put it before or past the end of `bytes`.
    size_t position = 0;
};

GrowingBuffer& BufferOf(SDL_RWops* stream) {
    return *static_cast<GrowingBuffer*>(stream->hidden.unknown.data1);
}

Sint64 BufferSize(SDL_RWops* stream) {
    return static_cast<Sint64>(BufferOf(stream).bytes.size());
}

// Returns the new position, or a negative value with the SDL error set. With 100 bytes held,
// offset -4 from the end gives 96; a target past the end is accepted and grows nothing until a
// write.
Sint64 BufferSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    GrowingBuffer& buffer = BufferOf(stream);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = static_cast<Sint64>(buffer.position);
    } else if (whence == RW_SEEK_END) {
        base = static_cast<Sint64>(buffer.bytes.size());
    }
    const Sint64 target = base + offset;
    if (target < 0) {
        return SDL_SetError("seek before the start of the buffer");
    }
    buffer.position = static_cast<size_t>(target);
    return target;
}

size_t BufferRead(SDL_RWops*, void*, size_t, size_t) {
    SDL_SetError("the PNG buffer is written, not read");
    return 0;
}

size_t BufferWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    GrowingBuffer& buffer = BufferOf(stream);
    const size_t length = size * count;
    // Grows only by what is lacking, so a write after seeking back overwrites: with 10 bytes held,
    // 4 bytes written at position 8 give 12. A gap left by a seek is filled with zeros.
    if (buffer.bytes.size() < buffer.position + length) {
        buffer.bytes.resize(buffer.position + length);
    }
    std::memcpy(buffer.bytes.data() + buffer.position, data, length);
    buffer.position += length;
    return count;
}

// Frees only the stream; the bytes belong to EncodePng, which still needs them.
int BufferClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

Result<std::string> ImageCodec::EncodePng(const Picture& picture) {
    SurfacePtr surface = SurfaceFromPicture(picture);
    if (!surface) {
        return Error{SDL_GetError()};
    }
    GrowingBuffer buffer;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        return Error{SDL_GetError()};
    }
    stream->size = BufferSize;
    stream->seek = BufferSeek;
    stream->read = BufferRead;
    stream->write = BufferWrite;
    stream->close = BufferClose;
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the buffer, which outlives it as a local of this function.
    stream->hidden.unknown.data1 = &buffer;
    // The stream is closed (and freed) by the save, whether it succeeds or not.
    if (IMG_SavePNG_RW(surface.get(), stream, 1) != 0) {
        return Error{IMG_GetError()};
    }
    // Without the move the whole PNG would be copied, as a member is not moved out by a plain
    // return.
    return std::move(buffer.bytes);
}

Result<Picture> ImageCodec::Decode(std::span<const uint8_t> bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        return Error{SDL_GetError()};
    }
    // The 1 makes SDL_image close the stream on success and failure alike.
    SurfacePtr surface(IMG_Load_RW(stream, 1));
    if (!surface) {
        return Error{IMG_GetError()};
    }
    Picture picture = PictureFromSurface(*surface);
    // An empty picture means that the conversion to RGBA failed.
    if (picture.empty()) {
        return Error{SDL_GetError()};
    }
    return picture;
}

}  // namespace platform::render
