/*
 * Keeps a value inside a range and mirrors its share of that range in the fill's right anchor. The
 * setters all go through Set, which clamps, redraws and then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace platform::ui {

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetRange(float minValue, float maxValue) {
    // Swapped bounds are put in order, as std::clamp in Set needs min <= max.
    minValue_ = std::min(minValue, maxValue);
    maxValue_ = std::max(minValue, maxValue);
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (maxValue_ <= minValue_) {
        return 0;
    }
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Lerp(minValue_, maxValue_, Clamp01(normalized)));
}

void Slider::Set(float value, bool notify) {
    const float clamped = std::clamp(value, minValue_, maxValue_);
    if (clamped == value_) {
        // Needed although the value stands: SetRange may have changed its share, as 5 is half of
        // 0..10 but a quarter of 0..20.
        UpdateFill();
        return;
    }
    value_ = clamped;
    UpdateFill();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::UpdateFill() {
    if (!fillRect) {
        return;
    }
    if (RectTransform* rect = fillRect->rectTransform()) {
        // The fill is driven: it covers exactly the part of the bar its anchors give it.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({normalizedValue(), 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
    }
}

}  // namespace platform::ui
