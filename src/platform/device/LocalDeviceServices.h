#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Result.h"
#include "platform/device/DeviceServices.h"

namespace platform::device {

// The device services of a desktop or headless run. Identifiers are generated once and kept in the
// data folder, so that a guest stays the same player from run to run. Addresses go to a launcher
// program (xdg-open); there is no share sheet, so a share's text, and its file when there is one,
// are written into the "shared" folder of the data folder, logged, kept for tests and the developer
// tools to read, and the text is copied to the clipboard. The clipboard lives in memory and the screen
// capture fails until a window layer or renderer installs its own handlers.
class LocalDeviceServices final : public DeviceServices {
  public:
    struct Options {
        // Holds the identifier files; created when missing.
        std::filesystem::path dataFolder{};
        std::string appVersion = TARROWIN_APP_VERSION;
        std::string packageIdentifier = "com.tarrowin.game";
        // Empty: described from the machine the program runs on.
        std::string deviceModel{};
        std::string operatingSystem{};
        bool appleDevice = false;

        // Started with the address as its only argument, looked up on PATH, never through a shell.
        // Empty: addresses are only logged and kept (headless runs, where no browser should appear).
        std::string addressOpener = "xdg-open";

        // How the advertising identifier request behaves, so that runs can play a device that limits
        // tracking or has no identifier at all.
        bool advertisingRequestAccepted = true;
        // Empty: one generated once and kept in the data folder, as a phone keeps its own.
        std::string advertisingIdentifier{};
        bool trackingEnabled = true;
        // Non-empty: the request answers with this error and no identifier.
        std::string advertisingError{};
    };

    // Writes the captured frame to the given (absolute) path, or says why it cannot.
    using ScreenCaptureHandler = std::function<Status(const std::filesystem::path& file)>;
    using ClipboardReader = std::function<std::string()>;
    using ClipboardWriter = std::function<void(std::string_view text)>;

    // Fails when the data folder cannot hold the identifiers: a device identifier that changed from
    // run to run would start a new guest player each time.
    static Result<std::unique_ptr<LocalDeviceServices>> Create(Options options, MainThreadQueue& mainThread);

    // Launchers still running are left to finish on their own.
    ~LocalDeviceServices() override;

    bool RequestAdvertisingIdentifier(AdvertisingIdentifierCallback callback) override;

    std::string DeviceUniqueIdentifier() const override;
    std::string DeviceModel() const override;
    std::string OperatingSystem() const override;
    std::string AppVersion() const override;
    std::string PackageIdentifier() const override;
    bool IsAppleDevice() const override;

    // Returns once the launcher has started; its failure to open the address shows later, as a
    // warning in the log, when CollectFinishedOpeners finds it ended with an error.
    Status OpenAddress(std::string_view address) override;
    Status Share(const ShareRequest& request) override;

    std::string ClipboardText() const override;
    void SetClipboardText(std::string_view text) override;

    Status CaptureScreen(const std::filesystem::path& file) override;

    // Installed by a renderer; an empty handler puts back the default.
    void SetScreenCaptureHandler(ScreenCaptureHandler handler);
    // Installed by a window layer with a system clipboard; both or neither.
    void SetClipboardHandlers(ClipboardReader reader, ClipboardWriter writer);

    // Reaps launchers that have ended and logs those that failed; never waits. Runs at every
    // OpenAddress and on destruction.
    void CollectFinishedOpeners();

    // Every address accepted for opening and everything handed to the share sheet, oldest first.
    const std::vector<std::string>& OpenedAddresses() const;
    const std::vector<ShareRequest>& SharedItems() const;

  private:
    struct RunningOpener {
        pid_t process;
        std::string address;
    };

    LocalDeviceServices(Options options, MainThreadQueue& mainThread, std::string deviceIdentifier);

    Options options_;
    MainThreadQueue& mainThread_;
    std::string deviceIdentifier_;

    ScreenCaptureHandler screenCapture_;
    ClipboardReader clipboardReader_;
    ClipboardWriter clipboardWriter_;
    std::string clipboard_;

    std::vector<RunningOpener> openers_;
    std::vector<std::string> openedAddresses_;
    std::vector<ShareRequest> sharedItems_;
};

}  // namespace platform::device
