#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotions/Message.h"
#include "promotions/MessagePopupButton.h"

namespace promotions {

// One message on screen: full-screen with text, full-screen picture, or a toast.
class MessagePopup : public platform::Behaviour<MessagePopup> {
  public:
    // In a picture-only message it also carries the MessagePopupButton that acts for the picture.
    platform::Ref<platform::ui::Image> _image;
    platform::Ref<platform::ui::Text> _title;
    platform::Ref<platform::ui::Text> _body;
    platform::Ref<platform::GameObject> _buttonPanel;
    platform::Ref<platform::GameObject> _primaryButton;
    platform::Ref<platform::GameObject> _secondaryButton;
    // Closes without acting, so a message without buttons (a toast, a bare picture) can be put away.
    platform::Ref<platform::ui::Button> _closeButton;

    float _messageID = 0;

    // `image` names the picture to show, or is empty for none.
    void Set(const Message& message, const std::string& image, const std::string& location);
    void ClosePopup();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
};

}  // namespace promotions
