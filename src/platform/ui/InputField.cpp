#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace platform::ui {

namespace {
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Cuts a UTF-8 text after `limit` characters.
void CutAfterCharacters(std::string& text, int limit) {
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) {
            continue;
        }
        if (characters == limit) {
            text.resize(i);
            return;
        }
        ++characters;
    }
}
}  // namespace

std::string InputField::Filter(std::string value) const {
    if (!multiLine) {
        std::erase_if(value, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    }
    if (characterLimit > 0) {
        CutAfterCharacters(value, characterLimit);
    }
    return value;
}

void InputField::Set(std::string value, bool sendCallback) {
    value = Filter(std::move(value));
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    UpdateLabel();
    if (sendCallback) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::UpdateLabel() {
    if (textComponent) {
        textComponent->text = text_;
    }
    if (placeholder) {
        placeholder->SetEnabled(text_.empty());
    }
}

void InputField::ActivateInputField() {
    if (runtime_->focused || !IsActiveAndInteractable()) {
        return;
    }
    runtime_->focused = true;
    if (touchKeyboard) {
        world().RequestFocus(false);
    }
}

void InputField::DeactivateInputField() {
    if (!runtime_->focused) {
        return;
    }
    runtime_->focused = false;
    if (touchKeyboard) {
        world().RequestFocus(true);
    }
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
    if (!runtime_->focused || !IsInteractable()) {
        return;
    }
    SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
    if (!runtime_->focused || !IsInteractable() || text_.empty()) {
        return;
    }
    std::string shorter = text_;
    size_t end = shorter.size() - 1;
    while (end > 0 && IsContinuationByte(shorter[end])) {
        --end;
    }
    shorter.resize(end);
    SetText(std::move(shorter));
}

void InputField::Submit() {
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData& /*event*/) {
    ActivateInputField();
}

void InputField::RemapWidgetReferences(const CloneMap& map) {
    map.Remap(textComponent);
    map.Remap(placeholder);
}

}  // namespace platform::ui
