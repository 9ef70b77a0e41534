/*
 * Keeps a UTF-8 text and a caret counted in bytes, and edits them from keys, taps and assignments.
 * An edit builds the whole new string and hands it to Set, which filters and stores it, places the
 * caret, refreshes the label and only then tells listeners. Caret moves end in PlaceCaret, which
 * relights the blink and scrolls the label. Keys count only while Editing holds, so the field has
 * to be activated first.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextAnchor.h"

namespace platform::ui {

namespace {
// UTF-8 bytes after a character's first have the form 10xxxxxx. For é, stored as C3 A9, C3 gives
// false and A9 gives true.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int CountCharacters(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The start of the character before `position`, or of the one after it.
size_t PreviousBoundary(const std::string& text, size_t position) {
    if (position == 0) {
        return 0;
    }
    // Steps back at least one byte, then over continuation bytes: in "aé", position 3 passes the
    // A9 at 2 and stops at 1, where é starts.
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
        // Tested at the first byte of the next character, so the cut never splits one: "aéb" with
        // limit 2 is cut at byte 3, and a text of exactly the limit is left whole.
        if (characters == limit) {
            text.resize(i);
            return;
        }
        ++characters;
    }
}
}  // namespace

// Breaks go first so that dropped characters do not use up the limit.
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
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    // Filtering may have shortened the text, so the wanted caret is held to its end and then
    // stepped back to a character's start.
    size_t position = std::min(caret.value_or(text_.size()), text_.size());
    while (position > 0 && position < text_.size() && IsContinuationByte(text_[position])) {
        --position;
    }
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
    // Cleared before listeners run. Submitting, losing the selection and being hidden all end
    // here, and only the first of them raises onEndEdit.
    runtime_->focused = false;
    if (touchKeyboard) {
        world().RequestFocus(true);
    }
    onEndEdit.Invoke(text_);
}

bool InputField::Editing() const {
    return runtime_->focused && IsInteractable();
}

void InputField::PlaceCaret(size_t position) {
    runtime_->caret = position;
    runtime_->caretLitAt = world().time().unscaledTime();
    KeepCaretInView();
}

float InputField::Measure(std::string_view text) const {
    return textComponent ? EventSystem::Of(world()).MeasureText(text, *textComponent) : 0.f;
}

void InputField::KeepCaretInView() {
    if (!textComponent || multiLine) {
        return;
    }
    RectTransform* label = textComponent->gameObject().rectTransform();
    if (!label) {
        return;
    }
    // Taken once, before the first scroll moves the label; later offsets are measured from it, so
    // they do not add up.
    if (!runtime_->labelHome) {
        runtime_->labelHome = label->anchoredPosition();
    }
    const float view = label->rect().size.x;
    const float whole = Measure(text_);
    float scroll = runtime_->scroll;
    if (whole <= view) {
        scroll = 0;
    } else {
        // With a view of 100, a text of 250 and the caret at 180, scroll 0 becomes 80; moving the
        // caret back to 60 then lowers it to 60.
        const float caret = Measure(std::string_view(text_).substr(0, caretPosition()));
        // The least movement that shows the caret, never past the end of the text.
        scroll = std::clamp(scroll, caret - view, caret);
        scroll = std::clamp(scroll, 0.f, whole - view);
    }
    if (scroll != runtime_->scroll ||
        label->anchoredPosition() != *runtime_->labelHome - Vector2{scroll, 0}) {
        runtime_->scroll = scroll;
        label->SetAnchoredPosition(*runtime_->labelHome - Vector2{scroll, 0});
    }
}

void InputField::PlaceCaretAt(Vector2 worldPosition) {
    if (!Editing() || !textComponent) {
        return;
    }
    const RectTransform* label = textComponent->gameObject().rectTransform();
    if (!label) {
        return;
    }
    // The label itself is what scrolls, so its rectangle already carries the offset and x counts
    // from the start of the text.
    const Rect area = label->worldRect();
    const float whole = Measure(text_);
    // A short text sits where the label's alignment puts it.
    const float start =
        area.min.x + std::max(0.f, area.size.x - whole) * HorizontalFraction(textComponent->alignment);
    const float x = worldPosition.x - start;
    // Widths grow with the characters taken: the last boundary left of the point, then the nearer of
    // it and the next one.
    std::vector<size_t> boundaries{0};
    for (size_t at = 0; at < text_.size();) {
        at = NextBoundary(text_, at);
        boundaries.push_back(at);
    }
    size_t low = 0;
    size_t high = boundaries.size() - 1;
    while (low < high) {
        // Rounding up lets low advance; rounded down, low 0 and high 1 would give 0 again and the
        // loop would never end.
        const size_t middle = (low + high + 1) / 2;
        if (Measure(std::string_view(text_).substr(0, boundaries[middle])) <= x) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    size_t chosen = low;
    if (low + 1 < boundaries.size()) {
        const float left = Measure(std::string_view(text_).substr(0, boundaries[low]));
        const float right = Measure(std::string_view(text_).substr(0, boundaries[low + 1]));
        // With boundaries at 20 and 30, a point at 26 is 6 from the left and 4 from the right and
        // takes the right one; a tie stays left.
        if (x - left > right - x) {
            chosen = low + 1;
        }
    }
    PlaceCaret(boundaries[chosen]);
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
    // A rate of 0.85 gives a period of about 1.18 s, lit for the first 0.59 s.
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
        // The typed text is cut to the room left, so that Set does not cut the tail instead: with
        // limit 5, "xy" typed after the a of "abcd" gives "axbcd". The room is held at 0 because a
        // negative limit would match no count and cut nothing.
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

void InputField::OnPointerClick(const PointerEventData& event) {
    // Activation comes first because PlaceCaretAt does nothing until the field is editing; it
    // leaves the caret at the end, and the tap then moves it.
    ActivateInputField();
    PlaceCaretAt(event.worldPosition);
}

void InputField::RemapWidgetReferences(const CloneMap& map) {
    map.Remap(textComponent);
    map.Remap(placeholder);
}

}  // namespace platform::ui
