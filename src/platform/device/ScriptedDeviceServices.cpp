/*
 * Keeps a script of answers and a record of calls for a fake device. OpenAddress, Share and
 * CaptureScreen return whatever result the test has set, and record what passed their checks.
 * Advertising requests and captures go through two stages: the call only queues a callback or
 * path, and a later AnswerAdvertisingRequests or FinishCaptures empties that queue.
 */
#include "platform/device/ScriptedDeviceServices.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <utility>

#include <fmt/format.h>
#include <fmt/std.h>

namespace platform::device {
namespace {

// A valid 1×1 opaque white PNG, so that code which loads the capture gets a picture.
constexpr std::array<uint8_t, 69> kOnePixelPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0x0d, 0xef, 0x46,
    0xb8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

bool ScriptedDeviceServices::RequestAdvertisingIdentifier(AdvertisingIdentifierCallback callback) {
    // A refused request drops its callback, which is never called.
    if (!acceptAdvertisingRequests) {
        return false;
    }
    pendingAdvertisingRequests_.push_back(std::move(callback));
    return true;
}

void ScriptedDeviceServices::AnswerAdvertisingRequests(const std::string& advertisingIdentifier,
                                                       bool trackingEnabled, const std::string& error) {
    // Swapping the queue out first keeps the loop valid when a callback makes a new request, which
    // lands in the now empty member.
    std::vector<AdvertisingIdentifierCallback> answering;
    answering.swap(pendingAdvertisingRequests_);
    for (auto& callback : answering) {
        if (callback) {
            callback(advertisingIdentifier, trackingEnabled, error);
        }
    }
}

Status ScriptedDeviceServices::OpenAddress(std::string_view address) {
    if (Status checked = CheckOpenableAddress(address); !checked.ok()) {
        return checked;
    }
    // Recorded before the scripted result is returned, so an address appears here even when
    // openAddressResult is a failure.
    openedAddresses.emplace_back(address);
    return openAddressResult;
}

Status ScriptedDeviceServices::Share(const ShareRequest& request) {
    sharedItems.push_back(request);
    return shareResult;
}

Status ScriptedDeviceServices::CaptureScreen(const std::filesystem::path& file) {
    auto target = CaptureTarget(dataFolder, file);
    if (!target.ok()) {
        return target.error();
    }
    captureRequests.push_back(*target);
    // A scripted failure leaves the path in captureRequests but queues nothing, so FinishCaptures
    // writes no file for it.
    if (!captureResult.ok()) {
        return captureResult;
    }
    pendingCaptures_.push_back(*target);
    return {};
}

Status ScriptedDeviceServices::FinishCaptures() {
    std::vector<std::filesystem::path> finishing;
    finishing.swap(pendingCaptures_);
    for (const auto& file : finishing) {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(kOnePixelPng.data()), kOnePixelPng.size());
        // A failed open also leaves the stream in a failed state, so it is caught here.
        if (!stream) {
            return Error{fmt::format("cannot write the captured screen to {}", file)};
        }
    }
    return {};
}

}  // namespace platform::device
