/*
 * Keeps the text of an input field as UTF-8 together with a caret counted in bytes, and turns
 * typing, deleting and caret keys into changes of both. Each edit builds a whole new string and
 * hands it to Set, which filters it, stores it, moves the caret, refreshes the label and then
 * tells listeners. Focus opens and closes editing, and the key methods do nothing outside it.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace platform::ui {

namespace {
// UTF-8 bytes of the form 10xxxxxx continue a character, so every other byte starts one.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int CountCharacters(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The start of the character before `position`, or of the one after it.
size_t PreviousBoundary(const std::string& text, size_t position) {
    // Both boundary helpers stop at the ends of the text, so a caret key pressed there leaves the
    // position as it was.
    if (position == 0) {
        return 0;
    }
    --position;
    while (position > 0 && IsContinuationByte(text[position])) {
        --position;
    }
    return position;
}

size_t NextBoundary(const std::string& text, size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    ++position;
    while (position < text.size() && IsContinuationByte(text[position])) {
        ++position;
    }
    return position;
}

void DropBreaks(std::string& text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
}

// Cuts a UTF-8 text after `limit` characters.
void CutAfterCharacters(std::string& text, int limit) {
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) {
            continue;
        }
        // The cut falls on the first byte past the limit that starts a character, so none is
        // split: with limit 2, "aéb" is cut at byte 3 and keeps "aé".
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
        DropBreaks(value);
    }
    if (characterLimit > 0) {
        CutAfterCharacters(value, characterLimit);
    }
    return value;
}

void InputField::Set(std::string value, bool sendCallback, std::optional<size_t> caret) {
    value = Filter(std::move(value));
    // The comparison comes after filtering: with a limit of 3, assigning "abcdef" over "abc"
    // raises nothing and leaves the caret alone.
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    size_t position = std::min(caret.value_or(text_.size()), text_.size());
    while (position > 0 && position < text_.size() && IsContinuationByte(text_[position])) {
        --position;
    }
    // Caret and label are settled before the callback, so a listener that reads the field or
    // assigns it again finds it consistent.
    PlaceCaret(position);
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
    PlaceCaret(text_.size());
    if (touchKeyboard) {
        world().RequestFocus(false);
    }
}

void InputField::DeactivateInputField() {
    if (!runtime_->focused) {
        return;
    }
    // Focus is cleared before onEndEdit fires, so a listener that hides or deselects the field
    // returns at the check above and the event is not raised twice.
    runtime_->focused = false;
    if (touchKeyboard) {
        world().RequestFocus(true);
    }
    onEndEdit.Invoke(text_);
}

// A focused field that stops being interactable keeps its focus but ignores keys and hides its
// caret.
bool InputField::Editing() const {
    return runtime_->focused && IsInteractable();
}

void InputField::PlaceCaret(size_t position) {
    runtime_->caret = position;
    runtime_->caretLitAt = world().time().unscaledTime();
}

bool InputField::caretVisible() const {
    if (!Editing()) {
        return false;
    }
    if (caretBlinkRate <= 0) {
        return true;
    }
    const float period = 1 / caretBlinkRate;
    const float since = world().time().unscaledTime() - runtime_->caretLitAt;
    // The caret is lit for the first half of each period: at 2 blinks a second the period is 0.5 s
    // and it shows for the first 0.25 s after a key.
    return std::fmod(std::max(since, 0.f), period) < period / 2;
}

void InputField::InsertText(std::string_view typed) {
    if (!Editing()) {
        return;
    }
    std::string inserted(typed);
    if (!multiLine) {
        DropBreaks(inserted);
    }
    if (characterLimit > 0) {
        // The typed text is cut to the room left, because Set cuts from the end and would drop
        // existing text instead. With limit 5, typing "xyz" before "abcd" gives "xabcd", not
        // "xyzab".
        CutAfterCharacters(inserted, std::max(0, characterLimit - CountCharacters(text_)));
    }
    const size_t caret = caretPosition();
    std::string longer = text_;
    longer.insert(caret, inserted);
    Set(std::move(longer), true, caret + inserted.size());
    // A key that changes nothing (a full field) still shows where the caret stands.
    PlaceCaret(caretPosition());
}

void InputField::Backspace() {
    const size_t caret = caretPosition();
    if (!Editing() || caret == 0) {
        return;
    }
    // The whole character goes, however many bytes it has: with the caret at 3 in "aé", start is 1
    // and two bytes are erased.
    const size_t start = PreviousBoundary(text_, caret);
    std::string shorter = text_;
    shorter.erase(start, caret - start);
    Set(std::move(shorter), true, start);
}

void InputField::Delete() {
    const size_t caret = caretPosition();
    if (!Editing() || caret >= text_.size()) {
        return;
    }
    std::string shorter = text_;
    shorter.erase(caret, NextBoundary(text_, caret) - caret);
    Set(std::move(shorter), true, caret);
}

void InputField::MoveCaretLeft() {
    if (Editing()) {
        PlaceCaret(PreviousBoundary(text_, caretPosition()));
    }
}

void InputField::MoveCaretRight() {
    if (Editing()) {
        PlaceCaret(NextBoundary(text_, caretPosition()));
    }
}

void InputField::MoveCaretToStart() {
    if (Editing()) {
        PlaceCaret(0);
    }
}

void InputField::MoveCaretToEnd() {
    if (Editing()) {
        PlaceCaret(text_.size());
    }
}

void InputField::Submit() {
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData& /*event*/) {
    // Selecting the field already activates it, and then this call does nothing. It matters after
    // Submit, which ends editing without touching the selection.
    ActivateInputField();
}

void InputField::RemapWidgetReferences(const CloneMap& map) {
    map.Remap(textComponent);
    map.Remap(placeholder);
}

}  // namespace platform::ui
