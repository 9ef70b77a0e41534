#pragma once

#include <string>

#include "app/values/ValueAsset.h"

namespace app {

// A shared flag (the how-to-pay help seen). The store has no booleans: the flag is kept as the
// integer 1 or 0, and any stored integer other than 1 reads as false.
class BoolVar final : public ValueAsset<bool> {
  public:
    BoolVar(std::string name, platform::PreferenceStore& preferences);

    void Set(bool isTrue) { SetValue(isTrue); }

  protected:
    bool ReadStored() const override;
    void WriteStored(const bool& value) override;
};

}  // namespace app
