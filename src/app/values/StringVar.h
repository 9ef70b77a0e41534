#pragma once

#include <string>

#include "app/values/ValueAsset.h"

namespace app {

// A shared text (names, e-mail, user id, the next refresh time), persisted as a preference string.
// Its OnChange starts with one empty handler, as the game's string values always had one.
class StringVar final : public ValueAsset<std::string> {
  public:
    StringVar(std::string name, platform::PreferenceStore& preferences);

    void SetNewValue(std::string newValue) { SetValue(std::move(newValue)); }

  protected:
    std::string ReadStored() const override;
    void WriteStored(const std::string& value) override;
};

}  // namespace app
