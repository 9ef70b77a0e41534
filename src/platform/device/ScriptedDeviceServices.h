#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/device/DeviceServices.h"

namespace platform::device {

// A device that tests set up and drive by hand. What it reports is in the public fields; what the
// game asked of it is recorded; answers and captured files arrive only when the test says so, which
// is what "later" means for a phone. Addresses go through the same check as on a real device.
class ScriptedDeviceServices final : public DeviceServices {
  public:
    std::string deviceUniqueIdentifier = "0123456789abcdef0123456789abcdef";
    std::string deviceModel = "Scripted Phone";
    std::string operatingSystem = "Android OS 13 / API-33";
    std::string appVersion = TARROWIN_APP_VERSION;
    std::string packageIdentifier = "com.tarrowin.game";
    bool appleDevice = false;

    // Whether RequestAdvertisingIdentifier accepts; accepted requests wait for
    // AnswerAdvertisingRequests.
    bool acceptAdvertisingRequests = true;

    // What the next calls return (after the address check, for OpenAddress).
    Status openAddressResult;
    Status shareResult;
    Status captureResult;

    // Relative capture paths are taken inside it.
    std::filesystem::path dataFolder;

    std::string clipboard;
    // Addresses that passed the check, shares, and the absolute paths captures were asked into.
    std::vector<std::string> openedAddresses;
    std::vector<ShareRequest> sharedItems;
    std::vector<std::filesystem::path> captureRequests;

    bool RequestAdvertisingIdentifier(AdvertisingIdentifierCallback callback) override;

    // Answers every request waiting so far, oldest first, with the same values. Requests made by a
    // callback while this runs wait for the next call.
    void AnswerAdvertisingRequests(const std::string& advertisingIdentifier, bool trackingEnabled,
                                   const std::string& error = "");
    size_t PendingAdvertisingRequests() const { return pendingAdvertisingRequests_.size(); }

    // Writes a one-pixel PNG at every path captured since the last call, as a renderer does once the
    // frame is finished. Fails on the first file that cannot be written.
    Status FinishCaptures();

    std::string DeviceUniqueIdentifier() const override { return deviceUniqueIdentifier; }
    std::string DeviceModel() const override { return deviceModel; }
    std::string OperatingSystem() const override { return operatingSystem; }
    std::string AppVersion() const override { return appVersion; }
    std::string PackageIdentifier() const override { return packageIdentifier; }
    bool IsAppleDevice() const override { return appleDevice; }

    Status OpenAddress(std::string_view address) override;
    Status Share(const ShareRequest& request) override;

    std::string ClipboardText() const override { return clipboard; }
    void SetClipboardText(std::string_view text) override { clipboard = std::string(text); }

    Status CaptureScreen(const std::filesystem::path& file) override;

  private:
    std::vector<AdvertisingIdentifierCallback> pendingAdvertisingRequests_;
    std::vector<std::filesystem::path> pendingCaptures_;
};

}  // namespace platform::device
