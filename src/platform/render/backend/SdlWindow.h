#pragma once

#include <memory>

#include "platform/core/Result.h"
#include "platform/render/NativeWindow.h"
#include "platform/render/backend/SdlHandles.h"

namespace platform::render {

// A window of SDL's video subsystem, which it starts and stops.
class SdlWindow final : public NativeWindow {
  public:
    // Fails when there is no display to open a window on; the error says what SDL found.
    static Result<std::unique_ptr<NativeWindow>> Open(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int width() const override;
    int height() const override;
    std::string driver() const override;

    std::vector<WindowEvent> Poll() override;
    void Present(const Canvas& frame) override;

    // The system clipboard (SDL's).
    static std::string ClipboardText();
    static Status SetClipboardText(std::string_view text);

  private:
    explicit SdlWindow(WindowPtr window) : window_(std::move(window)) {}

    WindowPtr window_;
};

}  // namespace platform::render
