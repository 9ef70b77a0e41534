/*
 * Wires one message button to its tap: open the link, record the click, then run the callback it
 * was given. The pop-up calls Set once it has picked or made the object that carries this
 * component.
 */
#include "promotions/MessagePopupButton.h"

#include "backend/AWS.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace promotions {

void MessagePopupButton::Set(const MessageButton& b, float /*messageID*/, std::function<void()> callback,
                             const std::string& location) {
    auto* button = gameObject().GetComponent<platform::ui::Button>();
    if (!button) {
        platform::log::Error("Messages - the button {} has no button to tap", name());
        return;
    }
    // Clearing first keeps a second Set from stacking another link and callback on the same tap.
    button->onClick.RemoveAllListeners();
    if (!b.link.empty()) {
        // The link and location are copied into the listener, as the tap comes long after Set has
        // returned.
        button->onClick.AddListener(*this, [this, link = b.link, location] {
            if (device) {
                if (platform::Status opened = device->OpenAddress(link); !opened) {
                    platform::log::Warning("Messages - the link {} cannot be opened: {}", link,
                                           opened.error().message);
                }
            }
            if (backend::AWS* aws = backend::AWS::Instance) {
                aws->RecordEvent(location, "Link_Clicked", 0, link);
            }
        });
    }
    if (_text) {
        _text->text = b.text;
    }
    // Added after the link's listener because the pop-up passes its close action here, which
    // destroys the pop-up's object.
    if (callback) {
        button->onClick.AddListener(*this, std::move(callback));
    }
}

void MessagePopupButton::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_text);
}

}  // namespace promotions
