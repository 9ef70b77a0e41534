#pragma once

#include <filesystem>
#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"

namespace account {

// Shares the player's code, or a capture of the screen with a text, through the device's share
// sheet. A capture is written later by the renderer, so the share waits until the file is there.
class ShareScript : public platform::Behaviour<ShareScript> {
  public:
    // ---- settings
    std::string ScreenshotName = "screenshot.png";
    std::string storePageAddress = "https://tarrowin.example/download/android?id=com.tarrowin.game";
    // Where captures are written; the app's data folder.
    std::filesystem::path dataFolder;
    // A service of the app; it outlives the scene.
    platform::device::DeviceServices* deviceServices = nullptr;

    void ShareCode(const std::string& code);
    void ShareWithTextOnly(const std::string& text);
    void ShareScreenshotWithText(const std::string& text);
    void Screenshot();
    void Clear_SavedScreenShots();

    // The text that invites a friend with the player's code.
    static std::string InviteText(const std::string& code);

  private:
    platform::Routine delayedShare(std::filesystem::path file, std::string text);
    platform::Routine takeAndShare(std::filesystem::path file);
};

}  // namespace account
