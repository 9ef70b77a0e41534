/*
 * Draws rectangles, pictures and laid-out text in software into a surface held in memory. Pictures
 * and texts first become textures of the canvas's renderer, and Draw then copies them to a target
 * with a tint. Clip, colours and blend modes are state kept by SDL, so drawing calls set what they
 * depend on. Flush comes after the last drawing call and before the surface is read, by Read or by
 * SdlWindow::Present.
 */
#include "platform/render/backend/SdlCanvas.h"

#include <cmath>
#include <string>

namespace platform::render {

namespace {

uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::lround(Clamp01(value) * 255));
}

SDL_Rect ToSdl(const PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

struct SdlImage final : CanvasImage {
    explicit SdlImage(TexturePtr made) : texture(std::move(made)) {}
    TexturePtr texture;
    // Every pixel fully opaque: drawn without its tint's alpha it covers what lies below, and is
    // copied instead of blended (the same pixels, in a fraction of the time).
    bool opaque = false;
};

// Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4. An empty
// picture counts as not opaque.
bool Opaque(const Picture& picture) {
    for (size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4) {
        if (picture.pixels[alpha] != 255) {
            return false;
        }
    }
    return !picture.pixels.empty();
}

// The texture gets its own copy of the pixels, so the surface may be freed afterwards. Null on
// failure, with the reason left in SDL_GetError.
std::unique_ptr<SdlImage> ImageOf(SDL_Renderer* renderer, SDL_Surface& pixels) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, &pixels));
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return std::make_unique<SdlImage>(std::move(texture));
}

}  // namespace

Result<std::unique_ptr<Canvas>> SdlCanvas::Create(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return Error{SDL_GetError()};
    }
    // The renderer draws straight into the surface's memory without owning it, so the canvas has
    // to keep both.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        return Error{SDL_GetError()};
    }
    return std::unique_ptr<Canvas>(new SdlCanvas(std::move(surface), std::move(renderer)));
}

SdlCanvas::SdlCanvas(SurfacePtr surface, RendererPtr renderer)
    : surface_(std::move(surface)), renderer_(std::move(renderer)) {}

SdlCanvas::~SdlCanvas() {
    // The renderer draws into the surface: it goes first.
    renderer_.reset();
    surface_.reset();
}

void SdlCanvas::Clear(Color color) {
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderClear(renderer_.get());
}

void SdlCanvas::SetClip(const std::optional<PixelRect>& clip) {
    if (clip) {
        const SDL_Rect area = ToSdl(*clip);
        SDL_RenderSetClipRect(renderer_.get(), &area);
    } else {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
    }
}

void SdlCanvas::Fill(const PixelRect& area, Color color, Blend blend) {
    const SDL_Rect rect = ToSdl(area);
    SDL_SetRenderDrawBlendMode(renderer_.get(),
                               blend == Blend::Over ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRect(renderer_.get(), &rect);
}

Result<std::unique_ptr<CanvasImage>> SdlCanvas::MakeImage(const Picture& picture) {
    SurfacePtr pixels = SurfaceFromPicture(picture);
    // Whichever of the two steps fails, the result is null and SDL_GetError holds the reason.
    std::unique_ptr<SdlImage> image = pixels ? ImageOf(renderer_.get(), *pixels) : nullptr;
    if (!image) {
        return Error{SDL_GetError()};
    }
    image->opaque = Opaque(picture);
    return std::unique_ptr<CanvasImage>(std::move(image));
}

DrawnText SdlCanvas::MakeText(const TextBox& box) {
    TextImage laidOut = texts_.Render(box);
    DrawnText drawn;
    drawn.cut = laidOut.cut;
    drawn.caret = laidOut.caret;
    // Without a surface the image stays null, but cut and caret are still handed back; Window
    // measures text by the caret alone.
    if (laidOut.surface) {
        drawn.image = ImageOf(renderer_.get(), *laidOut.surface);
        drawn.x = laidOut.x;
        drawn.y = laidOut.y;
        drawn.width = laidOut.surface->w;
        drawn.height = laidOut.surface->h;
    }
    return drawn;
}

void SdlCanvas::Draw(CanvasImage& image, const PixelRect& target, Color tint) {
    auto& drawn = static_cast<SdlImage&>(image);
    SDL_Texture* texture = drawn.texture.get();
    // A texture remembers its tint and blend mode, so both are set anew for each draw; otherwise
    // the last draw's would linger.
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    // The rounded byte decides: a tint alpha of 0.999 becomes 255 and allows the copy, 0.99
    // becomes 252 and blends.
    SDL_SetTextureBlendMode(texture,
                            drawn.opaque && Byte(tint.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect rect = ToSdl(target);
    SDL_RenderCopy(renderer_.get(), texture, nullptr, &rect);
}

void SdlCanvas::Flush() {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    // SDL may hold drawing calls in a queue; this carries them out so that the surface has the
    // finished frame.
    SDL_RenderFlush(renderer_.get());
}

Picture SdlCanvas::Read() const {
    return PictureFromSurface(*surface_);
}

}  // namespace platform::render
