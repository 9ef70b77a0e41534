/*
 * Turns a click into a link id, the id into an address, and the address into a browser request
 * followed by an analytics event.
 */
#include "app/ui/MyTextMeshLinkHandler.h"

#include "backend/AWS.h"
#include "platform/log/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLinks.h"

namespace app {

std::string MyTextMeshLinkHandler::AddressOf(const std::string& link) const {
    if (link == kTermsLink) {
        return termsAddress;
    }
    if (link == kPrivacyLink) {
        return privacyAddress;
    }
    return {};
}

void MyTextMeshLinkHandler::OnPointerClick(const platform::ui::PointerEventData& event) {
    const auto* text = GetComponent<platform::ui::Text>();
    if (text == nullptr) {
        return;
    }
    const auto& events = platform::ui::EventSystem::Of(world());
    // The hit test measures pieces of the text through this callback, which uses the event system
    // of this object's world.
    const std::string link = platform::ui::TextLinks::LinkAt(
        *text, event.worldPosition, [&events](std::string_view part, const platform::ui::Text& style) {
            return events.MeasureText(part, style);
        });
    const std::string address = AddressOf(link);
    // Empty for an unknown id and also for a known one whose setting is blank; neither opens or
    // records anything.
    if (address.empty()) {
        return;
    }
    if (deviceServices == nullptr) {
        platform::log::Warning("Links - no device to open {}", address);
    } else {
        // A refused address is logged by the device.
        (void)deviceServices->OpenAddress(address);
    }
    // Recorded even when there was no device service or the address was refused; skipped when no
    // AWS instance exists.
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation("Link_Clicked", 0, address);
    }
}

}  // namespace app
