#pragma once

#include <functional>
#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"
#include "promotions/Message.h"

namespace promotions {

// One button of a message pop-up (or the picture of a picture-only one): opens its link, if any,
// records that, then runs the pop-up's callback.
class MessagePopupButton : public platform::Behaviour<MessagePopupButton> {
  public:
    platform::Ref<platform::ui::Text> _text;
    platform::device::DeviceServices* device = nullptr;

    void Set(const MessageButton& b, float messageID, std::function<void()> callback,
             const std::string& location);

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace promotions
