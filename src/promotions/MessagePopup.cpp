/*
 * Fills a pop-up from one message and closes it by destroying its whole object. A message with a
 * body gets its title, text and a row of buttons made from templates; one without a body turns the
 * picture itself into the button. Both kinds hand their buttons the same close action.
 */
#include "promotions/MessagePopup.h"

#include "platform/engine/World.h"

namespace promotions {

void MessagePopup::Awake() {
    if (_closeButton) {
        _closeButton->onClick.AddListener(*this, [self = platform::Ref<MessagePopup>(this)] {
            if (self) {
                self->ClosePopup();
            }
        });
    }
}

void MessagePopup::Set(const Message& message, const std::string& image, const std::string& location) {
    _messageID = static_cast<float>(message.id);
    if (_image) {
        _image->sprite = image;
        // With an empty name the picture's object is switched off, not left blank; in a
        // picture-only message that object also carries the tap target.
        _image->gameObject().SetActive(!image.empty());
    }
    auto close = [self = platform::Ref<MessagePopup>(this)] {
        if (self) {
            self->ClosePopup();
        }
    };
    if (!message.body.empty()) {
        if (_title) {
            _title->text = message.title;
        }
        if (_body) {
            _body->text = message.body;
        }
        // Any type other than "primary" gets the secondary template, so an "image" button in a
        // message with text becomes an ordinary secondary button.
        for (const MessageButton& b : message.buttons) {
            const platform::Ref<platform::GameObject>& source =
                b.type == "primary" ? _primaryButton : _secondaryButton;
            if (!source || !_buttonPanel) {
                continue;
            }
            platform::GameObject& made = world().Instantiate(*source, _buttonPanel.get());
            made.SetActive(true);
            if (auto* button = made.GetComponent<MessagePopupButton>()) {
                button->Set(b, _messageID, close, location);
            }
        }
        return;
    }
    // A picture-only message: the picture is its one button.
    MessagePopupButton* picture = _image ? _image->gameObject().GetComponent<MessagePopupButton>() : nullptr;
    // Each Set clears the picture's earlier listeners, so of two "image" entries the later one
    // stays.
    for (const MessageButton& b : message.buttons) {
        if (b.type == "image" && picture) {
            picture->Set(b, _messageID, close, location);
        }
    }
}

void MessagePopup::ClosePopup() {
    world().Destroy(gameObject());
}

void MessagePopup::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_image);
    map.Remap(_title);
    map.Remap(_body);
    map.Remap(_buttonPanel);
    map.Remap(_closeButton);
}

}  // namespace promotions
