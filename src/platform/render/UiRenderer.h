#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/render/Picture.h"

namespace platform {
class World;
}

namespace platform::render {

class Canvas;

// Draws the screen objects of a world into a picture of pixels, in the render phase after the
// layout rebuild: every root in order, each object before its children, children by sibling index,
// so what comes later in the hierarchy is drawn on top. Images show their picture from the world's
// ArtworkCatalog (a plain rectangle when they name none) multiplied by their rendered colour; texts
// are laid out in their rectangles; group opacity multiplies alpha; rectangle masks clip what lies
// below them. The renderer reads the widgets and decides nothing about them.
//
// The canvas (the screen, display::Screen, mapped to canvas units as the event system maps touches)
// is fitted into the output with bars where their shapes differ. The window presents the output; an
// off-screen output of the screen's size serves screenshots without a display. The drawing itself is
// the rendering module's, loaded with the first drawing: a renderer that never draws never loads it.
//
// Each frame the renderer first lists what it would draw (every rectangle, colour, picture name, text
// and its settings, caret, clip, the output's size and mapping), which is cheap; only when that list
// differs from the one last drawn does it paint. Widgets keep their looks in plain fields that game
// code sets directly, so the list, not a flag raised by setters, is what tells a change: whatever
// the renderer reads is in it, and nothing that changes the picture can be missed.
class UiRenderer final : public EngineSystem {
  public:
    enum class Drawing {
        // In every frame whose picture differs from the last one drawn: a window shows each new one.
        WhenChanged,
        // Only in frames that capture the screen: headless runs skip the work otherwise.
        OnRequest,
    };
    struct Options {
        Drawing drawing = Drawing::WhenChanged;
        // Behind everything inside the canvas, and in the bars outside it.
        Color background = Color::FromBytes(24, 28, 52);
        Color bars = Color::FromBytes(8, 8, 14);
    };

    UiRenderer(World& world, Options options);
    explicit UiRenderer(World& world) : UiRenderer(world, Options{}) {}
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    Drawing drawing() const { return options_.drawing; }
    void SetDrawing(Drawing drawing) { options_.drawing = drawing; }

    // The output in pixels. Until set, it follows the screen's size.
    void SetOutputSize(int width, int height);
    int outputWidth() const;
    int outputHeight() const;
    // Where the screen lands in the output, in output pixels from the top left corner.
    Rect viewport() const;
    // An output pixel (from the top left) as a screen position (pixels from the screen's lower left);
    // empty in the bars.
    std::optional<Vector2> OutputToScreen(Vector2 outputPixel) const;

    // Draws the world as it is now.
    void DrawNow();
    // Draws the world when it would look different from the last drawing; true when it drew.
    bool DrawIfChanged();
    // The world as it looks now: the last drawing, or a new one when the picture has changed since.
    Picture ReadScreenPixels();
    // Writes this frame's picture as PNG after the render phase (the next frame's when the render
    // phase has passed). `done` gets the outcome; failures are logged either way.
    void CaptureScreenshot(std::filesystem::path file, std::function<void(const Status&)> done = {});

    // Drawings made so far (a frame that looks as the last drawing did makes none); the number of the
    // frame (Time::frameCount) last drawn.
    int64_t framesDrawn() const { return framesDrawn_; }
    int64_t lastDrawnFrame() const { return lastDrawnFrame_; }
    // Texts of the last drawing that did not fit their rectangles, by object path.
    const std::vector<std::string>& cutTexts() const { return cutTexts_; }

    // The output itself, for the window (render layer only); none until something was drawn.
    const Canvas* canvas() const;

    void Render(World& world) override;

  private:
    struct Impl;
    // Lists what the world shows now, for the comparison and the painting.
    void Collect();
    // Paints the list Collect made.
    void Paint();

    World* world_;
    Options options_;
    std::unique_ptr<Impl> impl_;
    int64_t framesDrawn_ = 0;
    int64_t lastDrawnFrame_ = -1;
    std::vector<std::string> cutTexts_;
};

}  // namespace platform::render
