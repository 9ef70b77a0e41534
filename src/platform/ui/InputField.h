#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ui {

// A text input. Every change of the text raises onValueChanged with the new text, assignment from
// code included; assigning the text it already has raises nothing. Tapping the field focuses it;
// typing goes to the end of the text. onEndEdit fires when editing ends: on submit, when the
// selection moves elsewhere, or when the field is hidden.
class InputField : public Behaviour<InputField, Selectable>, public PointerClickHandler {
  public:
    // Shows the text.
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // In characters, not bytes; 0 is no limit. Longer texts, typed or assigned, are cut.
    int characterLimit = 0;
    // A single-line field drops line breaks and tabs.
    bool multiLine = false;
    // On a phone the on-screen keyboard takes the application's focus while the field has it.
    bool touchKeyboard = true;

    Signal<std::string> onValueChanged;
    Signal<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

    bool isFocused() const { return runtime_->focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Keyboard input while focused; ignored otherwise.
    void AppendText(std::string_view typed);
    void Backspace();
    void Submit();

    void OnPointerClick(const PointerEventData& event) override;

  protected:
    void WidgetEnabled() override { UpdateLabel(); }
    void WidgetDisabled() override { DeactivateInputField(); }
    void WidgetSelected() override { ActivateInputField(); }
    void WidgetDeselected() override { DeactivateInputField(); }
    void RemapWidgetReferences(const CloneMap& map) override;

  private:
    void Set(std::string value, bool sendCallback);
    std::string Filter(std::string value) const;
    void UpdateLabel();

    std::string text_;
    struct Runtime {
        bool focused = false;
    };
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
