#pragma once

#include <optional>
#include <string>

#include "backend/DeviceInfo.h"
#include "platform/engine/Component.h"

namespace platform::device {
class DeviceServices;
}

namespace backend {

// Asks the device for its advertising identifier when it starts and keeps the device record that the
// server init check and every analytics event carry. A device that refuses the request gets a record
// without an identifier at once; otherwise the record waits for the device's answer.
class DeviceChecker : public platform::Behaviour<DeviceChecker> {
  public:
    // ---- settings
    // A service of the app; it outlives the scene.
    platform::device::DeviceServices* deviceServices = nullptr;

    // ---- run time
    // None until the advertising identifier is known.
    std::optional<::backend::DeviceInfo> DeviceInfo;
    // The record is final.
    bool RetrievedIDFA = false;
    // The device accepted the identifier request.
    bool loaded = false;

  protected:
    void Start() override;

  private:
    void TakeRecord(const std::string& advertisingIdentifier);
};

}  // namespace backend
