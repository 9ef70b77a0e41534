#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ui {

// A text input. Every change of the text raises onValueChanged with the new text, assignment from
// code included; assigning the text it already has raises nothing. Tapping the field focuses it;
// typing goes in at the caret, which the arrow keys move and which stands after the text whenever
// code assigns it. onEndEdit fires when editing ends: on submit, when the selection moves elsewhere,
// or when the field is hidden.
//
// A tap places the caret at the character boundary nearest to it. A single-line text longer than its
// label moves sideways inside the field so that the caret stays in view: give the field a RectMask2D
// and its label HorizontalWrapMode::Overflow, so that the letters beyond the field are cut. Keys and
// the clipboard arrive through the EventSystem (EditKey).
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
    // Blinks a second, on unscaled time so that a paused game still shows where typing goes; 0 keeps
    // the caret steady.
    float caretBlinkRate = 0.85f;

    Signal<std::string> onValueChanged;
    Signal<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

    bool isFocused() const { return runtime_->focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Where typing goes in, in bytes from the start of the text; always between characters.
    size_t caretPosition() const { return std::min(runtime_->caret, text_.size()); }
    // Whether the caret shows this frame: while focused, lit after every key and then blinking.
    bool caretVisible() const;

    // Keyboard input while focused; ignored otherwise.
    void InsertText(std::string_view typed);
    // Removes the character before the caret, or the one after it.
    void Backspace();
    void Delete();
    void MoveCaretLeft();
    void MoveCaretRight();
    void MoveCaretToStart();
    void MoveCaretToEnd();
    void Submit();
    // The caret to the boundary nearest a point in canvas units, as a tap there does.
    void PlaceCaretAt(Vector2 worldPosition);

    // How far, in canvas units, the label is moved left to keep the caret in view; 0 while it fits.
    float scrollOffset() const { return runtime_->scroll; }

    void OnPointerClick(const PointerEventData& event) override;

  protected:
    void WidgetEnabled() override { UpdateLabel(); }
    void WidgetDisabled() override { DeactivateInputField(); }
    void WidgetSelected() override { ActivateInputField(); }
    void WidgetDeselected() override { DeactivateInputField(); }
    void RemapWidgetReferences(const CloneMap& map) override;

  private:
    // The caret goes to `caret` (the end when empty) before listeners hear of the change.
    void Set(std::string value, bool sendCallback, std::optional<size_t> caret = std::nullopt);
    std::string Filter(std::string value) const;
    void UpdateLabel();
    bool Editing() const;
    void PlaceCaret(size_t position);
    // The label's left edge for the current scroll, and the width it shows.
    void KeepCaretInView();
    float Measure(std::string_view text) const;

    std::string text_;
    struct Runtime {
        bool focused = false;
        size_t caret = 0;
        // Unscaled time of the last key or focus: the blink starts lit from there.
        float caretLitAt = 0;
        float scroll = 0;
        // Where the label stood before any scrolling moved it.
        std::optional<Vector2> labelHome;
    };
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
