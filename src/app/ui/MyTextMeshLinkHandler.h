#pragma once

#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/Component.h"
#include "platform/ui/PointerClickHandler.h"

namespace app {

// A text with links (<link="id_1">terms</link>): a tap on "id_1" opens the terms page, on "id_2" the
// privacy policy, in the device's browser, and records "Link_Clicked" with the address; a tap on
// other text, or on a link of another id, does nothing.
class MyTextMeshLinkHandler : public platform::Behaviour<MyTextMeshLinkHandler>,
                              public platform::ui::PointerClickHandler {
  public:
    static constexpr const char* kTermsLink = "id_1";
    static constexpr const char* kPrivacyLink = "id_2";

    // ---- settings
    std::string termsAddress;
    std::string privacyAddress;
    // A service of the app; it outlives the scene.
    platform::device::DeviceServices* deviceServices = nullptr;

    // Taps reach this object's text in canvas units: the event system maps the screen to the one
    // canvas, so no camera of its own is asked.
    void OnPointerClick(const platform::ui::PointerEventData& event) override;

    // The address a link id opens; empty for other ids.
    std::string AddressOf(const std::string& link) const;
};

}  // namespace app
