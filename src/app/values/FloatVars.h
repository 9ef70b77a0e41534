#pragma once

#include <string>

#include "app/values/ValueAsset.h"

namespace app {

// A shared float (the money balance), persisted as a preference float.
class FloatVars final : public ValueAsset<float> {
  public:
    FloatVars(std::string name, platform::PreferenceStore& preferences);

    // The value before the last assignment.
    float PreviousValue() const { return previousValue_; }

    void Increment();
    void Decrement();

  protected:
    void RememberPrevious() override { previousValue_ = Value(); }
    float ReadStored() const override;
    void WriteStored(const float& value) override;

  private:
    float previousValue_ = 0.f;
};

}  // namespace app
