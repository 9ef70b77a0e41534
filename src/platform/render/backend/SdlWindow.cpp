#include "platform/render/backend/SdlWindow.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/backend/SdlCanvas.h"

namespace platform::render {

namespace {

// Set and not empty: an empty DISPLAY names no display either.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Works on keycodes, which follow the keyboard layout, not on physical key positions, so C, V and
// X are the keys that carry those letters. Anything unlisted becomes Other and is still reported.
WindowEvent::Key KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return WindowEvent::Key::Backspace;
        case SDLK_DELETE:
            return WindowEvent::Key::Delete;
        case SDLK_LEFT:
            return WindowEvent::Key::Left;
        case SDLK_RIGHT:
            return WindowEvent::Key::Right;
        case SDLK_HOME:
            return WindowEvent::Key::Home;
        case SDLK_END:
            return WindowEvent::Key::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return WindowEvent::Key::Enter;
        case SDLK_c:
            return WindowEvent::Key::C;
        case SDLK_v:
            return WindowEvent::Key::V;
        case SDLK_x:
            return WindowEvent::Key::X;
        default:
            return WindowEvent::Key::Other;
    }
}

std::optional<WindowEvent> Translate(const SDL_Event& event) {
    using Kind = WindowEvent::Kind;
    auto of = [](Kind kind) {
        WindowEvent plain;
        plain.kind = kind;
        return plain;
    };
    auto mouse = [](int x, int y) {
        return Vector2{static_cast<float>(x), static_cast<float>(y)};
    };
    switch (event.type) {
        case SDL_QUIT:
            return of(Kind::Closed);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                WindowEvent resized = of(Kind::Resized);
                resized.width = event.window.data1;
                resized.height = event.window.data2;
                return resized;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                return of(Kind::FocusGained);
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                return of(Kind::FocusLost);
            }
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                return of(Kind::Exposed);
            }
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                return of(Kind::Minimized);
            }
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                return of(Kind::Restored);
            }
            return std::nullopt;
        // Touches arrive as touches; the mouse events SDL makes from them are left out.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            } else {
                WindowEvent button = of(event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp);
                button.position = mouse(event.button.x, event.button.y);
                return button;
            }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            } else {
                WindowEvent motion = of(Kind::MouseMove);
                motion.position = mouse(event.motion.x, event.motion.y);
                return motion;
            }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            } else {
                const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                WindowEvent wheel = of(Kind::Wheel);
                wheel.scroll = {event.wheel.preciseX * sign, event.wheel.preciseY * sign};
                return wheel;
            }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            WindowEvent touch = of(event.type == SDL_FINGERDOWN     ? Kind::TouchDown
                                   : event.type == SDL_FINGERMOTION ? Kind::TouchMove
                                                                    : Kind::TouchUp);
            touch.position = {event.tfinger.x, event.tfinger.y};
            touch.finger = event.tfinger.fingerId;
            return touch;
        }
        case SDL_TEXTINPUT: {
            WindowEvent typed = of(Kind::Typed);
            typed.text = event.text.text;
            return typed;
        }
        case SDL_KEYDOWN: {
            WindowEvent key = of(Kind::Key);
            key.key = KeyOf(event.key.keysym.sym);
            key.command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            return key;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

Result<std::unique_ptr<NativeWindow>> SdlWindow::Open(const WindowOptions& options) {
    // Touches arrive as touches; SDL would otherwise send each one a second time as a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Frames are drawn in software already; the window's own pixel buffer shows them, without
    // loading a GPU driver only to copy a picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool named = IsSet("SDL_VIDEODRIVER");
    const bool x11 = IsSet("DISPLAY");
    // The Wayland library looks for a display name that is not a path in XDG_RUNTIME_DIR, and says on
    // the terminal when that is not set.
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool wayland = IsSet("WAYLAND_DISPLAY") && (waylandDisplay[0] == '/' || IsSet("XDG_RUNTIME_DIR"));
    if (!named) {
        // Asking SDL to look would only have its display libraries complain on the terminal.
        if (!x11 && !wayland) {
            return Error{"no display: neither DISPLAY nor WAYLAND_DISPLAY (with XDG_RUNTIME_DIR) names one"};
        }
        // SDL tries every driver it knows until one opens; only those the environment names a display
        // for are worth a try, so one that finds nothing does not print its complaint.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        return Error{std::string("no display: ") + SDL_GetError() +
                     (x11 && !named ? std::string(" (DISPLAY=") + display + ")" : std::string())};
    }
    // Without a display SDL falls back to drivers that show nothing; such a window is no window to a
    // person, unless someone asked for that driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !named) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{"no display: only SDL's " + driver + " video driver is available"};
    }
    const Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags));
    if (!window) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{"cannot open a window: " + reason};
    }
    SDL_SetWindowMinimumSize(window.get(), 180, 320);
    SDL_StartTextInput();
    return std::unique_ptr<NativeWindow>(new SdlWindow(std::move(window)));
}

SdlWindow::~SdlWindow() {
    // Members are destroyed after the destructor's body, which would be after the subsystem has
    // stopped; the window has to go first.
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::width() const {
    int width = 0;
    SDL_GetWindowSize(window_.get(), &width, nullptr);
    return width;
}

int SdlWindow::height() const {
    int height = 0;
    SDL_GetWindowSize(window_.get(), nullptr, &height);
    return height;
}

std::string SdlWindow::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// Empties the queue without waiting and keeps the order of arrival; the result is empty when
// nothing happened. SDL_PollEvent also gathers new input from the system, so this has to be called
// regularly for the window to stay responsive.
std::vector<WindowEvent> SdlWindow::Poll() {
    std::vector<WindowEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (auto plain = Translate(event)) {
            events.push_back(std::move(*plain));
        }
    }
    return events;
}

void SdlWindow::Present(const Canvas& frame) {
    // Every canvas is made by this module.
    SDL_Surface& drawn = static_cast<const SdlCanvas&>(frame).surface();
    // Fetched anew for each frame, because a resize makes the surface SDL handed out earlier
    // invalid.
    SDL_Surface* shown = SDL_GetWindowSurface(window_.get());
    if (!shown) {
        return;
    }
    // The frame replaces what the window shows, so its pixels are copied as they are and not
    // blended by their alpha.
    SDL_SetSurfaceBlendMode(&drawn, SDL_BLENDMODE_NONE);
    if (shown->w == drawn.w && shown->h == drawn.h) {
        SDL_BlitSurface(&drawn, nullptr, shown, nullptr);
    } else {
        // The window changed size after this frame was drawn; the next frame has the new size.
        SDL_BlitScaled(&drawn, nullptr, shown, nullptr);
    }
    // The copy above only changes memory; this call brings it to the screen.
    SDL_UpdateWindowSurface(window_.get());
}

std::string SdlWindow::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL allocated the text, so SDL has to free it; SDL_free accepts null.
    SDL_free(text);
    return result;
}

Status SdlWindow::SetClipboardText(std::string_view text) {
    // A string_view need not end in a zero byte, which SDL's C interface relies on, hence the
    // copy.
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
        return Error{SDL_GetError()};
    }
    return {};
}

}  // namespace platform::render
