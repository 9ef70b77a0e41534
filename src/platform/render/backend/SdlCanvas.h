/*
 * Declares the Canvas that owns its pixels, the renderer drawing into them and the fonts for its
 * text. Instances come from Create, which reports failure as an error, so an existing canvas has
 * both a surface and a renderer.
 */
#pragma once

#include "platform/render/Canvas.h"
#include "platform/render/backend/FontLibrary.h"
#include "platform/render/backend/SdlHandles.h"
#include "platform/render/backend/TextRenderer.h"

namespace platform::render {

// A canvas on SDL's software renderer, drawing into a surface of ARGB pixels.
class SdlCanvas final : public Canvas {
  public:
    static Result<std::unique_ptr<Canvas>> Create(int width, int height);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }

    void Clear(Color color) override;
    void SetClip(const std::optional<PixelRect>& clip) override;
    void Fill(const PixelRect& area, Color color, Blend blend) override;

    Result<std::unique_ptr<CanvasImage>> MakeImage(const Picture& picture) override;
    DrawnText MakeText(const TextBox& box) override;
    void Draw(CanvasImage& image, const PixelRect& target, Color tint) override;

    void Flush() override;
    Picture Read() const override;

    // What the window shows.
    SDL_Surface& surface() const { return *surface_; }

  private:
    // Takes over both handles; the renderer must have been created on this very surface.
    SdlCanvas(SurfacePtr surface, RendererPtr renderer);

    SurfacePtr surface_;
    RendererPtr renderer_;
    FontLibrary fonts_;
    // Built from fonts_, so it has to stay declared after it: members are constructed in the order
    // of declaration and destroyed in reverse.
    TextRenderer texts_{fonts_};
};

}  // namespace platform::render
