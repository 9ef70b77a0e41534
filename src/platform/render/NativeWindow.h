#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace platform::render {

class Canvas;

// What happened to a window since the last look, in the window library's terms turned plain. Mouse
// events are the left button's, and leave out the ones the library makes up from touches.
struct WindowEvent {
    enum class Kind {
        Closed,
        Resized,
        // The window's content was lost (uncovered, restored) and must be shown again.
        Exposed,
        FocusGained,
        FocusLost,
        // Minimised, and back from it: the game goes to the background and returns, as an app does.
        Minimized,
        Restored,
        MouseDown,
        MouseMove,
        MouseUp,
        Wheel,
        TouchDown,
        TouchMove,
        TouchUp,
        Typed,
        Key,
    };
    enum class Key { Other, Backspace, Delete, Left, Right, Home, End, Enter, C, V, X };

    Kind kind = Kind::Closed;
    // Mouse: window pixels from the top left corner. Touch: fractions of the window, 0..1.
    Vector2 position;
    // Resized: the new size in pixels.
    int width = 0;
    int height = 0;
    // Wheel: the scroll, positive up and right, as the content should move.
    Vector2 scroll;
    int64_t finger = 0;
    // Typed: the characters, UTF-8.
    std::string text;
    Key key = Key::Other;
    // Key: held with Ctrl or the command key.
    bool command = false;
};

// Options for opening a window.
struct WindowOptions {
    std::string title;
    int width = 0;
    int height = 0;
    bool resizable = true;
};

// A desktop window that shows canvases.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The window library's video driver, for the log.
    virtual std::string driver() const = 0;

    virtual std::vector<WindowEvent> Poll() = 0;
    // Shows the canvas, scaled to the window when their sizes differ.
    virtual void Present(const Canvas& frame) = 0;
};

}  // namespace platform::render
