#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/render/NativeWindow.h"

namespace platform {
class World;
}

namespace platform::render {

class UiRenderer;

// The desktop window: shows each frame the renderer draws and turns the window's events into the
// game's input. Mouse buttons and touches become pointer events of the ui EventSystem (the path
// autoplay's taps take too), the wheel scrolls, typing and the clipboard go to the focused text
// input, a resize refits the canvas, and closing the window asks the world to quit.
//
// The screen the game sees (display::Screen) is the largest part of the window with the canvas's
// shape; the rest shows bars. Add the window after the renderer, so that it presents what the
// renderer drew in the same render phase. A frame that looks as the last one did is not drawn, and
// the window shows nothing new then: a still screen costs next to nothing. The game's frames go on
// all the same, so its timing does not depend on what is on the screen. The window itself comes from the
// rendering module, loaded when the window opens.
class Window final : public EngineSystem {
  public:
    struct Options {
        std::string title = "Tarrowin";
        // A phone's shape that fits most desktops; the reference canvas is twice as large.
        int width = 540;
        int height = 960;
        bool resizable = true;
    };

    Window(World& world, UiRenderer& renderer, Options options);
    Window(World& world, UiRenderer& renderer) : Window(world, renderer, Options{}) {}
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Fails when there is no display to open a window on, or the rendering module cannot be loaded;
    // the error says which.
    Status Open();
    bool isOpen() const;

    // Collects the window's events and hands them over (the frame loop's pump). Always true: closing
    // the window goes through World::RequestQuit, so the game shuts down in its usual order.
    bool Pump();
    // One event, as Pump hands it over.
    void Handle(const WindowEvent& event);

    void Render(World& world) override;

    // Frames shown in the window so far.
    int64_t framesPresented() const;

    // The system clipboard, for the device services (empty, and not set, without the module).
    static std::string ClipboardText();
    static void SetClipboardText(std::string_view text);

  private:
    struct Impl;
    void Resized(int width, int height);
    // A window pixel as a screen position; positions in the bars are moved to the nearest edge when
    // `clamp`, else dropped.
    std::optional<Vector2> ToScreen(Vector2 windowPixel, bool clamp) const;
    void TypeText(std::string_view text);
    void Key(const WindowEvent& event);

    World* world_;
    UiRenderer* renderer_;
    Options options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
