#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Transform.h"

namespace platform::ui {

// A progress bar: a value between a minimum and a maximum. The fill rectangle, when set, is stretched
// from the left edge to the value's share of the bar, which is all a renderer needs to draw it.
class Slider : public Behaviour<Slider> {
  public:
    // Clamped into [minValue, maxValue]; raises onValueChanged when the clamped value changes.
    void SetValue(float value);
    // The same without the event.
    void SetValueWithoutNotify(float value);
    float value() const { return value_; }

    // Keeps the value inside the new range.
    void SetRange(float minValue, float maxValue);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }

    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    Ref<GameObject> fillRect;
    Signal<float> onValueChanged;

    void RemapReferences(const CloneMap& map) override { map.Remap(fillRect); }

  protected:
    void OnEnable() override { UpdateFill(); }

  private:
    void Set(float value, bool notify);
    void UpdateFill();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace platform::ui
