#pragma once

#include "platform/render/RenderBackend.h"

namespace platform::render {

// The rendering module's backend: SDL2 for the canvas, the window and its clipboard, SDL2_ttf for
// texts, SDL2_image for PNG files, cairo for painted artwork.
class SdlRenderBackend final : public RenderBackend {
  public:
    std::unique_ptr<PaintEngine> CreatePaintEngine(int width, int height) const override;
    Result<std::unique_ptr<Canvas>> CreateCanvas(int width, int height) const override;
    Result<std::string> EncodePng(const Picture& picture) const override;
    Result<Picture> DecodeImage(std::span<const uint8_t> bytes) const override;
    Result<std::unique_ptr<NativeWindow>> OpenWindow(const WindowOptions& options) const override;
    std::string ClipboardText() const override;
    Status SetClipboardText(std::string_view text) const override;
};

}  // namespace platform::render
