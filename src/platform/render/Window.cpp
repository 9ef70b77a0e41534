#include "platform/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace platform::render {

namespace {
// Pointer ids: the mouse is 0, as a first touch is; touches follow from 1.
constexpr int kMousePointer = 0;
}  // namespace

struct Window::Impl {
    bool videoStarted = false;
    WindowPtr window;
    bool mouseDown = false;
    Vector2 lastMouse;
    // The game starts with focus (the world tells its components so at start-up); only changes
    // from there are handed on, so opening the window is no second "focus gained".
    bool focused = true;
};

Window::Window(World& world, UiRenderer& renderer, Options options)
    : world_(&world), renderer_(&renderer), options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    impl_->window.reset();
    if (impl_->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Status Window::Open() {
    if (impl_->window) {
        return {};
    }
    // Touches arrive as touches; SDL would otherwise send each one a second time as a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Frames are drawn in software already; the window's own pixel buffer shows them, without
    // loading a GPU driver only to copy a picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!impl_->videoStarted) {
        // Asking SDL to look would only have its display libraries complain on the terminal.
        if (!named && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            return Error{"no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return Error{std::string("no display: ") + SDL_GetError()};
        }
        impl_->videoStarted = true;
    }
    // Without a display SDL falls back to drivers that show nothing; such a window is no window to a
    // person, unless someone asked for that driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !named) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl_->videoStarted = false;
        return Error{"no display: only SDL's " + driver + " video driver is available"};
    }
    Uint32 flags = SDL_WINDOW_SHOWN | (options_.resizable ? SDL_WINDOW_RESIZABLE : 0);
    impl_->window.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags));
    if (!impl_->window) {
        return Error{std::string("cannot open a window: ") + SDL_GetError()};
    }
    SDL_SetWindowMinimumSize(impl_->window.get(), 180, 320);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(impl_->window.get(), &width, &height);
    Resized(width, height);
    renderer_->SetDrawing(UiRenderer::Drawing::EveryFrame);
    SDL_StartTextInput();
    log::Info("Window opened: {}x{} on the {} video driver", width, height, SDL_GetCurrentVideoDriver());
    return {};
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}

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

std::optional<Vector2> Window::ToScreen(Vector2 windowPixel, bool clamp) const {
    if (clamp) {
        const Rect area = renderer_->viewport();
        windowPixel.x = std::clamp(windowPixel.x, area.min.x, area.max().x - 0.5f);
        windowPixel.y = std::clamp(windowPixel.y, area.min.y, area.max().y - 0.5f);
    }
    return renderer_->OutputToScreen(windowPixel);
}

bool Window::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
    }
    return true;
}

void Window::Handle(const SDL_Event& event) {
    ui::EventSystem& events = ui::EventSystem::Of(*world_);
    auto mouse = [](int x, int y) {
        return Vector2{static_cast<float>(x), static_cast<float>(y)};
    };
    auto finger = [this](float x, float y) {
        return Vector2{x * static_cast<float>(renderer_->outputWidth()),
                       y * static_cast<float>(renderer_->outputHeight())};
    };
    switch (event.type) {
        case SDL_QUIT:
            log::Info("Window closed: quitting");
            world_->RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Resized(event.window.data1, event.window.data2);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (focused != impl_->focused) {
                    impl_->focused = focused;
                    world_->RequestFocus(focused);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                // A press in the bars touches nothing, and what follows it belongs to no touch.
                if (auto position = ToScreen(mouse(event.button.x, event.button.y), false)) {
                    impl_->mouseDown = true;
                    impl_->lastMouse = *position;
                    events.PointerDown(*position, kMousePointer);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                if (auto position = ToScreen(mouse(event.motion.x, event.motion.y), true)) {
                    impl_->lastMouse = *position;
                    if (impl_->mouseDown) {
                        events.PointerMove(*position, kMousePointer);
                    }
                }
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                impl_->mouseDown) {
                impl_->mouseDown = false;
                if (auto position = ToScreen(mouse(event.button.x, event.button.y), true)) {
                    events.PointerUp(*position, kMousePointer);
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                events.Scroll(impl_->lastMouse, {event.wheel.preciseX * sign, event.wheel.preciseY * sign});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int pointer = 1 + static_cast<int>(event.tfinger.fingerId % 1000);
            const bool down = event.type == SDL_FINGERDOWN;
            auto position = ToScreen(finger(event.tfinger.x, event.tfinger.y), !down);
            if (!position) {
                break;
            }
            if (down) {
                events.PointerDown(*position, pointer);
            } else if (event.type == SDL_FINGERMOTION) {
                events.PointerMove(*position, pointer);
            } else {
                events.PointerUp(*position, pointer);
            }
            break;
        }
        case SDL_TEXTINPUT:
            TypeText(event.text.text);
            break;
        case SDL_KEYDOWN:
            Key(event);
            break;
        default:
            break;
    }
}

namespace {
ui::InputField* FocusedField(World& world) {
    GameObject* selected = ui::EventSystem::Of(world).currentSelected();
    auto* field = selected ? selected->GetComponent<ui::InputField>() : nullptr;
    return field && field->isFocused() ? field : nullptr;
}
}  // namespace

void Window::TypeText(std::string_view text) {
    if (ui::InputField* field = FocusedField(*world_)) {
        field->InsertText(text);
    }
}

void Window::Key(const SDL_Event& event) {
    ui::InputField* field = FocusedField(*world_);
    if (!field) {
        return;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    const bool command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (key == SDLK_BACKSPACE) {
        field->Backspace();
    } else if (key == SDLK_DELETE) {
        field->Delete();
    } else if (key == SDLK_LEFT) {
        field->MoveCaretLeft();
    } else if (key == SDLK_RIGHT) {
        field->MoveCaretRight();
    } else if (key == SDLK_HOME) {
        field->MoveCaretToStart();
    } else if (key == SDLK_END) {
        field->MoveCaretToEnd();
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (field->multiLine) {
            field->InsertText("\n");
        } else {
            field->Submit();
        }
    } else if (command && key == SDLK_v) {
        field->InsertText(ClipboardText());
    } else if (command && key == SDLK_c) {
        SetClipboardText(field->text());
    } else if (command && key == SDLK_x) {
        SetClipboardText(field->text());
        field->SetText("");
    }
}

void Window::Render(World& /*world*/) {
    SDL_Window* window = impl_->window.get();
    SDL_Surface* frame = renderer_->frameSurface();
    if (!window || !frame) {
        return;
    }
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) {
        return;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (shown->w == frame->w && shown->h == frame->h) {
        SDL_BlitSurface(frame, nullptr, shown, nullptr);
    } else {
        // The window changed size after this frame was drawn; the next frame has the new size.
        SDL_BlitScaled(frame, nullptr, shown, nullptr);
    }
    SDL_UpdateWindowSurface(window);
}

std::string Window::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Window::SetClipboardText(std::string_view text) {
    std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
        log::Warning("Clipboard not set: {}", SDL_GetError());
    }
}

}  // namespace platform::render
