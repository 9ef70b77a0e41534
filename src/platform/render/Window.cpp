#include "platform/render/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderModule.h"
#include "platform/render/TextBox.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace platform::render {

namespace {
// Pointer ids: the mouse is 0, as a first touch is; touches follow from 1.
constexpr int kMousePointer = 0;
}  // namespace

struct Window::Impl {
    std::unique_ptr<NativeWindow> window;
    bool mouseDown = false;
    Vector2 lastMouse;
    // The game starts with focus (the world tells its components so at start-up); only changes
    // from there are handed on, so opening the window is no second "focus gained".
    bool focused = true;
    // Since when the window has been minimised, the game in the background; none while it shows.
    std::optional<std::chrono::steady_clock::time_point> minimizedAt;
    bool resumeWhenPaused = false;
    // The renderer's drawing last shown, and whether the window lost what it showed.
    int64_t presentedDrawing = -1;
    bool mustPresent = true;
    int64_t presented = 0;
    // Frames shown one after another, for the log: how many, the real time of the first and last, and
    // those shown since the last second's line.
    int64_t run = 0;
    double runStart = 0;
    double runEnd = 0;
    int64_t secondFrames = 0;
    double secondStart = 0;
};

Window::Window(World& world, UiRenderer& renderer, Options options)
    : world_(&world), renderer_(&renderer), options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Window::~Window() = default;

Status Window::Open() {
    if (impl_->window) {
        return {};
    }
    auto backend = RenderModule::Backend();
    if (!backend) {
        return backend.error();
    }
    auto opened = (*backend)->OpenWindow({.title = options_.title,
                                          .width = options_.width,
                                          .height = options_.height,
                                          .resizable = options_.resizable});
    if (!opened) {
        return opened.error();
    }
    impl_->window = std::move(opened).value();
    // Text inputs copy and paste with the desktop's clipboard and lay out letters with the font the
    // window draws them in.
    ui::EventSystem& events = ui::EventSystem::Of(*world_);
    if (!events.readClipboard) {
        events.readClipboard = [] {
            return ClipboardText();
        };
        events.writeClipboard = [](std::string_view text) {
            SetClipboardText(text);
        };
    }
    // The caret of a one-line layout in the window's own font stands where the letters end.
    if (auto measuring = (*backend)->CreateCanvas(1, 1)) {
        events.measureText = [canvas = std::shared_ptr<Canvas>(std::move(measuring).value())](
                                 std::string_view text, const ui::Text& style) {
            TextBox box;
            TextSpan span;
            span.text = std::string(text);
            span.style.bold = style.fontStyle == ui::Text::FontStyle::Bold;
            box.spans = {std::move(span)};
            box.fontSize = static_cast<float>(style.fontSize);
            box.size = {1e6f, box.fontSize * 4};
            box.wrap = false;
            box.truncate = false;
            box.caret = text.size();
            const DrawnText drawn = canvas->MakeText(box);
            return drawn.caret ? static_cast<float>(drawn.caret->x) : 0.f;
        };
    }
    const int width = impl_->window->width();
    const int height = impl_->window->height();
    Resized(width, height);
    renderer_->SetDrawing(UiRenderer::Drawing::WhenChanged);
    log::Info("Window opened: {}x{} on the {} video driver", width, height, impl_->window->driver());
    return {};
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}

// Sizes below one pixel are ignored and the last good size stays. A reference of 1920x1080 in a
// 1280x1000 window gives a scale of min(0.667, 0.926) and a screen of 1280x720; the renderer then
// leaves bars of 140 pixels above and below.
void Window::Resized(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    renderer_->SetOutputSize(width, height);
    // The screen keeps the canvas's shape: the reference resolution fitted into the window.
    const Vector2 reference = ui::EventSystem::Of(*world_).scaling.referenceResolution;
    const float scale =
        std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
    const int screenWidth = std::max(1, static_cast<int>(std::lround(reference.x * scale)));
    const int screenHeight = std::max(1, static_cast<int>(std::lround(reference.y * scale)));
    if (auto* screen = world_->GetSystem<display::Screen>()) {
        screen->SetResolution(screenWidth, screenHeight);
    } else {
        world_->AddSystem<display::Screen>().SetResolution(screenWidth, screenHeight);
    }
}

// Without clamping, a position in the bars gives no result, which is how presses there are
// dropped. With clamping it is moved to the nearest point of the screen, so a drag that leaves the
// screen goes on along its edge. The half pixel keeps the point short of the far edges.
std::optional<Vector2> Window::ToScreen(Vector2 windowPixel, bool clamp) const {
    if (clamp) {
        const Rect area = renderer_->viewport();
        windowPixel.x = std::clamp(windowPixel.x, area.min.x, area.max().x - 0.5f);
        windowPixel.y = std::clamp(windowPixel.y, area.min.y, area.max().y - 0.5f);
    }
    return renderer_->OutputToScreen(windowPixel);
}

bool Window::Pump() {
    if (impl_->window) {
        for (const WindowEvent& event : impl_->window->Poll()) {
            Handle(event);
        }
    }
    // Restored before the pause it asked for took effect at the end of a frame: it returns now.
    if (impl_->resumeWhenPaused && world_->paused()) {
        impl_->resumeWhenPaused = false;
        world_->Resume(0);
    }
    return true;
}

void Window::Handle(const WindowEvent& event) {
    ui::EventSystem& events = ui::EventSystem::Of(*world_);
    auto finger = [this](Vector2 fraction) {
        return Vector2{fraction.x * static_cast<float>(renderer_->outputWidth()),
                       fraction.y * static_cast<float>(renderer_->outputHeight())};
    };
    using Kind = WindowEvent::Kind;
    switch (event.kind) {
        case Kind::Closed:
            log::Info("Window closed: quitting");
            world_->RequestQuit();
            break;
        case Kind::Resized:
            Resized(event.width, event.height);
            impl_->mustPresent = true;
            break;
        case Kind::Exposed:
            impl_->mustPresent = true;
            break;
        case Kind::FocusGained:
        case Kind::FocusLost: {
            const bool focused = event.kind == Kind::FocusGained;
            if (focused != impl_->focused) {
                impl_->focused = focused;
                world_->RequestFocus(focused);
            }
            break;
        }
        case Kind::Minimized:
            if (!impl_->minimizedAt) {
                impl_->minimizedAt = std::chrono::steady_clock::now();
                log::Info("Window minimised: the game goes to the background");
                world_->RequestPause();
            }
            break;
        case Kind::Restored:
            if (impl_->minimizedAt) {
                const double away =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - *impl_->minimizedAt)
                        .count();
                impl_->minimizedAt.reset();
                log::Info("Window restored after {:.1f} s: the game comes back", away);
                if (world_->paused()) {
                    world_->Resume(away);
                } else {
                    impl_->resumeWhenPaused = true;
                }
                impl_->mustPresent = true;
            }
            break;
        case Kind::MouseDown:
            // A press in the bars touches nothing, and what follows it belongs to no touch.
            if (auto position = ToScreen(event.position, false)) {
                impl_->mouseDown = true;
                impl_->lastMouse = *position;
                events.PointerDown(*position, kMousePointer);
            }
            break;
        case Kind::MouseMove:
            if (auto position = ToScreen(event.position, true)) {
                impl_->lastMouse = *position;
                if (impl_->mouseDown) {
                    events.PointerMove(*position, kMousePointer);
                }
            }
            break;
        case Kind::MouseUp:
            if (impl_->mouseDown) {
                impl_->mouseDown = false;
                if (auto position = ToScreen(event.position, true)) {
                    events.PointerUp(*position, kMousePointer);
                }
            }
            break;
        case Kind::Wheel:
            events.Scroll(impl_->lastMouse, event.scroll);
            break;
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp: {
            const int pointer = 1 + static_cast<int>(event.finger % 1000);
            const bool down = event.kind == Kind::TouchDown;
            auto position = ToScreen(finger(event.position), !down);
            if (!position) {
                break;
            }
            if (down) {
                events.PointerDown(*position, pointer);
            } else if (event.kind == Kind::TouchMove) {
                events.PointerMove(*position, pointer);
            } else {
                events.PointerUp(*position, pointer);
            }
            break;
        }
        case Kind::Typed:
            TypeText(event.text);
            break;
        case Kind::Key:
            Key(event);
            break;
    }
}

void Window::TypeText(std::string_view text) {
    ui::EventSystem::Of(*world_).TypeText(text);
}

void Window::Key(const WindowEvent& event) {
    using Key = WindowEvent::Key;
    std::optional<ui::EditKey> key;
    switch (event.key) {
        case Key::Backspace:
            key = ui::EditKey::Backspace;
            break;
        case Key::Delete:
            key = ui::EditKey::Delete;
            break;
        case Key::Left:
            key = ui::EditKey::Left;
            break;
        case Key::Right:
            key = ui::EditKey::Right;
            break;
        case Key::Home:
            key = ui::EditKey::Home;
            break;
        case Key::End:
            key = ui::EditKey::End;
            break;
        case Key::Enter:
            key = ui::EditKey::Enter;
            break;
        case Key::C:
        case Key::V:
        case Key::X:
            // Letters edit only with Ctrl or the command key; without, they arrive as typed text.
            if (event.command) {
                key = event.key == Key::C ? ui::EditKey::Copy
                                          : (event.key == Key::V ? ui::EditKey::Paste : ui::EditKey::Cut);
            }
            break;
        case Key::Other:
            break;
    }
    if (key) {
        ui::EventSystem::Of(*world_).PressKey(*key);
    }
}

void Window::Render(World& world) {
    const Canvas* frame = renderer_->canvas();
    if (!impl_->window || !frame) {
        return;
    }
    Impl& impl = *impl_;
    const double now = world.time().realtimeAsDouble();
    if (renderer_->framesDrawn() == impl.presentedDrawing && !impl.mustPresent) {
        // A still frame ends a run of shown ones. The log tells the frame rate of each longer run (an
        // animation), and of each second within it, which the idle benchmark reads.
        if (impl.run >= 2 && impl.runEnd > impl.runStart) {
            log::Debug("Window: {} frames shown one after another in {:.3f} s ({:.1f} a second)", impl.run,
                       impl.runEnd - impl.runStart,
                       static_cast<double>(impl.run - 1) / (impl.runEnd - impl.runStart));
        }
        impl.run = 0;
        return;
    }
    impl.window->Present(*frame);
    impl.presentedDrawing = renderer_->framesDrawn();
    impl.mustPresent = false;
    ++impl.presented;
    if (impl.run++ == 0) {
        impl.runStart = now;
        impl.secondStart = now;
        impl.secondFrames = 0;
    } else {
        ++impl.secondFrames;
        if (now - impl.secondStart >= 1) {
            log::Debug("Window: {:.1f} frames a second over the last {:.3f} s",
                       static_cast<double>(impl.secondFrames) / (now - impl.secondStart),
                       now - impl.secondStart);
            impl.secondStart = now;
            impl.secondFrames = 0;
        }
    }
    impl.runEnd = now;
}

int64_t Window::framesPresented() const {
    return impl_->presented;
}

// Without a rendering module the result is empty, so pasting then inserts an empty string.
std::string Window::ClipboardText() {
    auto backend = RenderModule::Backend();
    return backend ? (*backend)->ClipboardText() : std::string();
}

void Window::SetClipboardText(std::string_view text) {
    auto backend = RenderModule::Backend();
    Status set = backend ? (*backend)->SetClipboardText(text) : Status(backend.error());
    if (!set) {
        log::Warning("Clipboard not set: {}", set.error().message);
    }
}

}  // namespace platform::render
