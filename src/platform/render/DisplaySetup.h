#pragma once

#include <functional>

#include "platform/render/Window.h"

namespace platform {
class World;
namespace device {
class LocalDeviceServices;
}
}  // namespace platform

namespace platform::render {

class UiRenderer;

// How a run shows its frames: the renderer always, and a window unless the run is headless or there
// is no display to open one on, in which case the run goes on headless and says so in the log.
class DisplaySetup {
  public:
    enum class Mode { Windowed, Headless };

    // Adds the renderer (and the window) to the world. A windowed run keeps 60 frames per second
    // unless the game has set a frame rate of its own.
    static DisplaySetup Install(World& world, Mode wanted, Window::Options window = {});

    Mode mode() const { return mode_; }
    bool windowed() const { return mode_ == Mode::Windowed; }
    UiRenderer& renderer() const { return *renderer_; }
    Window* window() const { return window_; }
    // For the frame loop: collects the window's events before each frame; empty when headless.
    std::function<bool()> pump() const;

    // The device's screen capture writes the renderer's frames, and with a window its clipboard is
    // the system's.
    void ServeDevice(device::LocalDeviceServices& device) const;

  private:
    DisplaySetup(Mode mode, UiRenderer& renderer, Window* window)
        : mode_(mode), renderer_(&renderer), window_(window) {}

    Mode mode_;
    UiRenderer* renderer_;
    Window* window_;
};

}  // namespace platform::render
