#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/log/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/NativeWindow.h"
#include "platform/render/PaintEngine.h"
#include "platform/render/Picture.h"

namespace platform::render {

// What the rendering module does for the game: everything that needs the window, image, font and
// vector drawing libraries. The module is loaded only when something is drawn, so that a run that
// draws nothing never maps those libraries (RenderModule loads it).
//
// Only plain data and these interfaces cross between the game and the module; the module uses none
// of the game's own code, so there is one copy of the platform layer (its log, its singletons) in a
// process. Every member may be called from any thread, except the window's and the clipboard's,
// which belong to the main thread.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    virtual std::unique_ptr<PaintEngine> CreatePaintEngine(int width, int height) const = 0;
    virtual Result<std::unique_ptr<Canvas>> CreateCanvas(int width, int height) const = 0;

    virtual Result<std::string> EncodePng(const Picture& picture) const = 0;
    // Any format the image library reads (PNG, JPEG).
    virtual Result<Picture> DecodeImage(std::span<const uint8_t> bytes) const = 0;

    // Fails when there is no display to open a window on; the error says what was found.
    virtual Result<std::unique_ptr<NativeWindow>> OpenWindow(const WindowOptions& options) const = 0;
    virtual std::string ClipboardText() const = 0;
    virtual Status SetClipboardText(std::string_view text) const = 0;
};

// What the game hands the module: where its log lines go.
struct RenderHost {
    void (*log)(log::Level level, std::string_view line);
};

// Grows whenever RenderBackend or the data it passes changes shape, so that a module left over from
// another build is refused instead of called.
inline constexpr int kRenderBackendVersion = 1;

// The module's one entry point. Null when the module was built for another version.
using RenderBackendEntry = const RenderBackend* (*)(int version, const RenderHost* host);
inline constexpr const char* kRenderBackendEntryName = "tarrowin_render_backend";

}  // namespace platform::render

extern "C" const platform::render::RenderBackend* tarrowin_render_backend(
    int version, const platform::render::RenderHost* host);
