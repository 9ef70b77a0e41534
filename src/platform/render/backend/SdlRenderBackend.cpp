/*
 * Puts the module's drawing, image, window and clipboard code behind the one RenderBackend
 * interface. The game calls the exported entry function, which checks the version, keeps the host
 * and returns the backend; the backend's methods forward to the classes that do the work.
 */
#include "platform/render/backend/SdlRenderBackend.h"

#include <atomic>

#include "platform/render/backend/CairoPaintEngine.h"
#include "platform/render/backend/ImageCodec.h"
#include "platform/render/backend/ModuleLog.h"
#include "platform/render/backend/SdlCanvas.h"
#include "platform/render/backend/SdlWindow.h"

namespace platform::render {

namespace {
// Null until the entry function succeeds. Atomic, so that one thread may log while another enters
// the module.
std::atomic<const RenderHost*> host{nullptr};
}  // namespace

// Without a host or its log function the line is dropped. The pointer is loaded once, so the test
// and the call use the same host.
void ModuleLog(log::Level level, std::string_view line) {
    if (const RenderHost* current = host.load(); current && current->log) {
        current->log(level, line);
    }
}

std::unique_ptr<PaintEngine> SdlRenderBackend::CreatePaintEngine(int width, int height) const {
    return std::make_unique<CairoPaintEngine>(width, height);
}

Result<std::unique_ptr<Canvas>> SdlRenderBackend::CreateCanvas(int width, int height) const {
    return SdlCanvas::Create(width, height);
}

Result<std::string> SdlRenderBackend::EncodePng(const Picture& picture) const {
    return ImageCodec::EncodePng(picture);
}

Result<Picture> SdlRenderBackend::DecodeImage(std::span<const uint8_t> bytes) const {
    return ImageCodec::Decode(bytes);
}

Result<std::unique_ptr<NativeWindow>> SdlRenderBackend::OpenWindow(const WindowOptions& options) const {
    return SdlWindow::Open(options);
}

std::string SdlRenderBackend::ClipboardText() const {
    return SdlWindow::ClipboardText();
}

Status SdlRenderBackend::SetClipboardText(std::string_view text) const {
    return SdlWindow::SetClipboardText(text);
}

}  // namespace platform::render

extern "C" __attribute__((visibility("default"))) const platform::render::RenderBackend*
tarrowin_render_backend(int version, const platform::render::RenderHost* host) {
    // A caller built for another interface version gets null, and a host stored earlier stays in
    // place.
    if (version != platform::render::kRenderBackendVersion || host == nullptr) {
        return nullptr;
    }
    // Only the pointer is kept, so the host must outlive its use for logging. The qualified name
    // is needed because the parameter hides the variable.
    platform::render::host = host;
    // One backend serves all callers; it belongs to the module and must not be deleted.
    static const platform::render::SdlRenderBackend backend;
    return &backend;
}
