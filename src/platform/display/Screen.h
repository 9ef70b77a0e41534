#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"

namespace platform::display {

// The device screen in pixels, origin at the lower left. It is kept as a system of one world (with no
// per-frame work) rather than as process state, so every test and the window layer set their own.
class Screen final : public EngineSystem {
  public:
    // A portrait phone until the window layer says otherwise.
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Width over height.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Pixels per inch; 0 when the device does not say.
    float dpi() const { return dpi_; }
    // The part of the screen clear of notches and rounded corners, in pixels from the lower left. The
    // whole screen until the device reports a smaller one.
    Rect safeArea() const;

    // Sizes below one pixel are refused (logged); the screen keeps its size.
    void SetResolution(int width, int height);
    // A negative density is refused (logged).
    void SetDpi(float dpi);
    void SetSafeArea(Rect area);
    // Back to the whole screen, following later resolution changes.
    void ClearSafeArea() { hasSafeArea_ = false; }

  private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = 0;
    Rect safeArea_;
    bool hasSafeArea_ = false;
};

}  // namespace platform::display
