#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/device/ShareRequest.h"

namespace platform::device {

// What the game asks of the phone it runs on: identifiers, descriptions of the device and the app,
// and the few system functions it hands work to (browser and store, share sheet, clipboard, screen
// capture). Called on the main thread only.
class DeviceServices {
  public:
    // The identifier is empty when the device gives none; the error is empty on success.
    using AdvertisingIdentifierCallback = std::function<void(const std::string& advertisingIdentifier,
                                                             bool trackingEnabled, const std::string& error)>;

    DeviceServices() = default;
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;
    virtual ~DeviceServices() = default;

    // Returns whether the device accepted the request. Only an accepted request answers, and always
    // later, on the main thread, never inside this call.
    virtual bool RequestAdvertisingIdentifier(AdvertisingIdentifierCallback callback) = 0;

    // The same on every run of the app on this device; a guest account is bound to it.
    virtual std::string DeviceUniqueIdentifier() const = 0;
    virtual std::string DeviceModel() const = 0;
    // Operating system name and version, as one line of text.
    virtual std::string OperatingSystem() const = 0;
    virtual std::string AppVersion() const = 0;
    // The identifier the app stores know the app by.
    virtual std::string PackageIdentifier() const = 0;
    // Whether store links go to Apple's store rather than the Android one.
    virtual bool IsAppleDevice() const = 0;

    // Hands a web or e-mail address to the browser or mail program (a store page is a web address).
    // Addresses that CheckOpenableAddress refuses are refused with its error.
    virtual Status OpenAddress(std::string_view address) = 0;
    virtual Status Share(const ShareRequest& request) = 0;

    virtual std::string ClipboardText() const = 0;
    virtual void SetClipboardText(std::string_view text) = 0;

    // Asks for the current frame to be written as a PNG file. The file appears later, once the frame
    // is finished, so callers wait for it to exist. A relative path is taken inside the app's data
    // folder and may not climb out of it.
    virtual Status CaptureScreen(const std::filesystem::path& file) = 0;

    // Only http, https and mailto addresses (the scheme in any case) with something after the scheme,
    // and no control characters. Addresses come from the network and from settings; anything else (a
    // local file, a script, another app's scheme, text a launcher could take for an option) stays here.
    static Status CheckOpenableAddress(std::string_view address);

  protected:
    // Where CaptureScreen writes: an absolute path as given, a relative one inside the data folder.
    static Result<std::filesystem::path> CaptureTarget(const std::filesystem::path& dataFolder,
                                                       const std::filesystem::path& file);
};

}  // namespace platform::device
