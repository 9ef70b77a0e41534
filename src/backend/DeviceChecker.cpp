/*
 * Turns the device's answer about its advertising identifier into the one record that other code
 * waits for. Start asks the device services and an accepted request reaches TakeRecord later,
 * through the callback; without services, or when they refuse, Start calls TakeRecord at once with
 * an empty identifier. TakeRecord raises its flag last, so whoever sees the flag set finds the
 * record filled.
 */
#include "backend/DeviceChecker.h"

#include <fmt/format.h>

#include "platform/device/DeviceServices.h"
#include "platform/engine/EngineObject.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace backend {

namespace log = platform::log;

namespace {

const char* Spelled(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void DeviceChecker::Start() {
    log::Info("Checking Device");
    if (!deviceServices) {
        // The init check waits for a record; one without an identifier lets it go on.
        log::Error("no device services are set: the device record has no advertising identifier");
        TakeRecord("");
        return;
    }
    platform::Ref<DeviceChecker> self(this);
    // The answer may come after the component is gone, so the callback holds a handle and tests it
    // instead of using this.
    loaded = deviceServices->RequestAdvertisingIdentifier(
        [self](const std::string& advertisingIdentifier, bool trackingEnabled, const std::string& error) {
            if (!self) {
                return;
            }
            log::Info(
                fmt::format("Gotten Device \n Info: advertisingId -> {}, trackingEnabled -> {}, error -> {}",
                            platform::log::MaskId(advertisingIdentifier), Spelled(trackingEnabled), error));
            self->TakeRecord(advertisingIdentifier);
        });
    log::Info(fmt::format("Can get it? {}", Spelled(loaded)));
    if (!loaded) {
        TakeRecord("");
    }
}

void DeviceChecker::TakeRecord(const std::string& advertisingIdentifier) {
    // The leading :: is needed because the member of the same name hides the type here. The
    // services are tested again since Start also comes here without them.
    DeviceInfo = ::backend::DeviceInfo{
        .Idfa = advertisingIdentifier,
        .Model = deviceServices ? deviceServices->DeviceModel() : std::string(),
        .OS = deviceServices ? deviceServices->OperatingSystem() : std::string(),
    };
    RetrievedIDFA = true;
}

}  // namespace backend
