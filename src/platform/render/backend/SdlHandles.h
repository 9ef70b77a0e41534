#pragma once

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/Picture.h"

// Owning handles for SDL objects, and the conversions between SDL surfaces and pictures. Only the
// rendering module includes this header.
namespace platform::render {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// A surface that shares nothing with the picture (SDL_PIXELFORMAT_RGBA32: bytes R, G, B, A). Null
// when SDL cannot allocate it; SDL_GetError says why.
SurfacePtr SurfaceFromPicture(const Picture& picture);
// Any surface, converted to RGBA bytes. Empty when the conversion fails.
Picture PictureFromSurface(SDL_Surface& surface);

// SDL_ttf's library count: fonts need it initialised, and several owners may share it.
class TtfLibrary {
  public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

}  // namespace platform::render
