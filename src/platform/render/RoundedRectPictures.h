#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Canvas.h"

namespace platform::ui {
class RoundedRect;
}

namespace platform::render {

// Draws rounded boxes (ui::RoundedRect) for the renderer. Each of a box's parts (its shadow, its
// body, its border) is painted once per size in white and tinted when drawn, so a button's fading
// tint reuses the same pictures frame after frame.
class RoundedRectPictures {
  public:
    // `target` is the box's rectangle in output pixels; the shadow reaches past it. The clip is the
    // caller's to set.
    void Draw(Canvas& output, const ui::RoundedRect& box, const PixelRect& target, float pixelsPerUnit,
              int64_t drawing);
    // Pictures not drawn for `lifetime` drawings are let go.
    void DropUnused(int64_t drawing, int64_t lifetime);
    // Before the canvas that made the pictures goes.
    void Clear() { pictures_.clear(); }

  private:
    enum class Part { Shadow, Body, Border };
    CanvasImage* Get(Canvas& output, Part part, int width, int height, float radius, float size,
                     int64_t drawing);

    struct Cached {
        std::unique_ptr<CanvasImage> image;
        int64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Cached> pictures_;
};

}  // namespace platform::render
