#pragma once

#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/Component.h"

namespace app {

// Makes the button on its object open an address in the device's browser.
class Button_OpenExternal : public platform::Behaviour<Button_OpenExternal> {
  public:
    // ---- settings
    std::string _url;
    // A service of the app; it outlives the scene.
    platform::device::DeviceServices* deviceServices = nullptr;

  protected:
    void Awake() override;

  private:
    void Open() const;
};

}  // namespace app
