#pragma once

#include <cstdint>
#include <string>

#include "app/values/ValueAsset.h"

namespace app {

// A shared integer (the token balance, ads seen), persisted as a preference integer.
class IntVar final : public ValueAsset<int32_t> {
  public:
    IntVar(std::string name, platform::PreferenceStore& preferences);

    // The value before the last assignment.
    int32_t PreviousValue() const { return previousValue_; }

    // These wrap around at the ends of the range, as the game's integer arithmetic does.
    void Increment();
    void Decrement();
    void AddMillion();

  protected:
    void RememberPrevious() override { previousValue_ = Value(); }
    int32_t ReadStored() const override;
    void WriteStored(const int32_t& value) override;

  private:
    void Add(int32_t amount);

    int32_t previousValue_ = 0;
};

}  // namespace app
