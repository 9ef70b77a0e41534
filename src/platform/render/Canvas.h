#pragma once

#include <memory>
#include <optional>

#include "platform/core/Result.h"
#include "platform/engine/Math.h"
#include "platform/render/Picture.h"
#include "platform/render/TextBox.h"

namespace platform::render {

// Whole pixels from the top left corner of the canvas.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// A picture made ready for drawing onto the canvas that made it; it must go before that canvas.
class CanvasImage {
  public:
    virtual ~CanvasImage() = default;
};

// A text drawn into an image, placed in its box.
struct DrawnText {
    // None when there is nothing to show or the fonts are unavailable.
    std::unique_ptr<CanvasImage> image;
    // Of the image's top left corner from the box's top left corner, and its size, in pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Lines were left out, or a word broken, because the box is too small.
    bool cut = false;
    // When the box asked for one and its line is shown; also for an empty text.
    std::optional<CaretPlace> caret;
};

// The picture of pixels the renderer draws a frame into, in software: rectangles, pictures scaled and
// tinted, and texts laid out with the font library.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Every pixel, whatever the clip.
    virtual void Clear(Color color) = 0;
    // Later drawing stays inside `clip`; none: the whole canvas.
    virtual void SetClip(const std::optional<PixelRect>& clip) = 0;
    enum class Blend { Replace, Over };
    virtual void Fill(const PixelRect& area, Color color, Blend blend) = 0;

    virtual Result<std::unique_ptr<CanvasImage>> MakeImage(const Picture& picture) = 0;
    virtual DrawnText MakeText(const TextBox& box) = 0;
    // Scaled to `target` (smoothly), its colours multiplied by `tint`, over what is there.
    virtual void Draw(CanvasImage& image, const PixelRect& target, Color tint) = 0;

    // Completes the drawing so far.
    virtual void Flush() = 0;
    // What was drawn, as straight-alpha RGBA; empty when it cannot be read.
    virtual Picture Read() const = 0;
};

}  // namespace platform::render
