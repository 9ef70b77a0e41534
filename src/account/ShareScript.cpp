/*
 * Shares text or a picture of the screen through the device's share sheet. Text goes out at once.
 * A picture takes two steps: the capture is requested, then a routine polls dataFolder until the
 * file is there and shares it. The two picture paths differ in their file name, one fixed and one
 * stamped with the time, and Clear_SavedScreenShots deletes the pictures that pile up.
 */
#include "account/ShareScript.h"

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/std.h>

#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace account {

namespace {

// The pause between two looks for the file, short enough that the share sheet seems to follow the
// capture directly.
constexpr double kFileCheckSeconds = 0.05;

// Uses the overload with an error code, so a missing file or a failed query gives false and does
// not throw inside a routine.
bool FileExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

std::string ShareScript::InviteText(const std::string& code) {
    return "Check out Tarrowin! Use my code " + code + " to get 100,000 coins!";
}

void ShareScript::ShareCode(const std::string& code) {
    const std::string text = InviteText(code);
    // The code is the player's user id, which the log never holds in the clear.
    platform::log::Info("{}", InviteText(platform::log::MaskId(code)));
    ShareWithTextOnly(text);
}

void ShareScript::ShareWithTextOnly(const std::string& text) {
    if (deviceServices == nullptr) {
        platform::log::Warning("Share - no device share sheet for {:?}", text);
        return;
    }
    (void)deviceServices->Share({.body = text,
                                 .subject = "",
                                 .mimeType = "text/html",
                                 .showChooser = false,
                                 .chooserTitle = "Select sharing app"});
}

void ShareScript::ShareScreenshotWithText(const std::string& text) {
    if (deviceServices == nullptr) {
        platform::log::Warning("Share - no device to capture the screen");
        return;
    }
    // CaptureScreen gets only the name, while the wait looks in dataFolder; the two have to mean
    // the same place or the file is never found.
    const std::filesystem::path file = dataFolder / ScreenshotName;
    std::error_code error;
    // The name is the same for each capture. A picture left from last time would end the wait at
    // once and be shared in place of the new one. When there is none, the error is ignored.
    std::filesystem::remove(file, error);
    if (platform::Status captured = deviceServices->CaptureScreen(ScreenshotName); !captured.ok()) {
        // Nothing will be written, so nothing is waited for.
        platform::log::Error("Share - the screen was not captured: {}", captured.error().message);
        return;
    }
    StartCoroutine(delayedShare(file, text));
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation("Shared_Screenshot", 0, text);
    }
}

// File and text are taken by value, because the caller's variables are gone by the time the
// routine resumes.
platform::Routine ShareScript::delayedShare(std::filesystem::path file, std::string text) {
    platform::log::Info("Entered delayedShare");
    while (!FileExists(file)) {
        co_await platform::WaitForSeconds(kFileCheckSeconds);
    }
    // Tested again, since the field may have been cleared while the routine was waiting.
    if (deviceServices != nullptr) {
        (void)deviceServices->Share({.body = text + " " + storePageAddress,
                                     .file = file,
                                     .mimeType = "image/png",
                                     .showChooser = true,
                                     .chooserTitle = ""});
    }
}

void ShareScript::Screenshot() {
    if (deviceServices == nullptr) {
        platform::log::Warning("Share - no device to capture the screen");
        return;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The local time goes in front of the fixed name, so a capture at 14:07:09 has "_14:07:09_"
    // before it. Earlier pictures therefore keep their own names, and nothing is removed first as
    // in ShareScreenshotWithText.
    const std::string name = fmt::format("{:%d-%m-%Y_%H:%M:%S}_{}", local, ScreenshotName);
    if (platform::Status captured = deviceServices->CaptureScreen(name); !captured.ok()) {
        platform::log::Error("Share - the screen was not captured: {}", captured.error().message);
        return;
    }
    StartCoroutine(takeAndShare(dataFolder / name));
}

platform::Routine ShareScript::takeAndShare(std::filesystem::path file) {
    while (!FileExists(file)) {
        co_await platform::WaitForSeconds(kFileCheckSeconds);
    }
    if (deviceServices != nullptr) {
        (void)deviceServices->Share({.body = "Test text",
                                     .file = file,
                                     .subject = "Test subject.",
                                     .mimeType = "image/png",
                                     .showChooser = true,
                                     .chooserTitle = "Select sharing app"});
    }
}

// Deletes each .png directly inside dataFolder, whatever created it, so other pictures must not be
// kept there. Subfolders are not searched.
void ShareScript::Clear_SavedScreenShots() {
    std::error_code error;
    // If the folder cannot be opened, the error code form gives an empty range and the loop does
    // not run.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error)) {
        // The comparison is exact: "a.png" is deleted and "a.PNG" stays.
        if (entry.path().extension() == ".png") {
            std::filesystem::remove(entry.path(), error);
            // A file that cannot be deleted is logged and the loop goes on with the next.
            if (error) {
                platform::log::Warning("Share - cannot delete {}: {}", entry.path(), error.message());
            }
        }
    }
}

}  // namespace account
