/*
 * Assembles the systems a run needs to draw frames, then hands back a small handle of plain
 * pointers to the renderer and perhaps a window. Screen, event system and artwork catalogue are
 * put in place before the renderer, and the renderer before the window that takes it. The null
 * window pointer, not the mode, is what the later wiring of frame loop and device tests.
 */
#include "platform/render/DisplaySetup.h"

#include "platform/device/LocalDeviceServices.h"
#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"

namespace platform::render {

DisplaySetup DisplaySetup::Install(World& world, Mode wanted, Window::Options window) {
    if (!world.GetSystem<display::Screen>()) {
        world.AddSystem<display::Screen>();
    }
    ui::EventSystem::Of(world);
    ArtworkCatalog::Of(world);
    auto& renderer =
        world.AddSystem<UiRenderer>(world, UiRenderer::Options{.drawing = UiRenderer::Drawing::OnRequest});
    if (wanted == Mode::Headless) {
        return {Mode::Headless, renderer, nullptr};
    }
    auto& shown = world.AddSystem<Window>(world, renderer, std::move(window));
    // A window that fails to open stays in the world as a system, but the result carries null for
    // it, so neither event pumping nor the clipboard reaches it.
    if (Status opened = shown.Open(); !opened) {
        log::Warning("No window ({}): running headless on a virtual clock, as with --headless",
                     opened.error().message);
        return {Mode::Headless, renderer, nullptr};
    }
    if (world.time().targetFrameRate() <= 0) {
        world.time().SetTargetFrameRate(60);
    }
    return {Mode::Windowed, renderer, &shown};
}

// An empty function throws when called, so callers test it first. The lambda copies the window
// pointer rather than `this`, so it may outlive this object but not the window.
std::function<bool()> DisplaySetup::pump() const {
    if (!window_) {
        return {};
    }
    Window* window = window_;
    return [window] {
        return window->Pump();
    };
}

void DisplaySetup::ServeDevice(device::LocalDeviceServices& device) const {
    UiRenderer* renderer = renderer_;
    // The file appears after this frame's render phase, as the device's capture promises.
    device.SetScreenCaptureHandler([renderer](const std::filesystem::path& file) {
        renderer->CaptureScreenshot(file);
        return Status{};
    });
    if (window_) {
        device.SetClipboardHandlers(&Window::ClipboardText, &Window::SetClipboardText);
    }
}

}  // namespace platform::render
