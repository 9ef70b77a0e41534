/*
 * Stores a float as a preference and steps it by one. Both steps go through SetValue, so the
 * previous value is kept and listeners are told.
 */
#include "app/values/FloatVars.h"

#include <utility>

namespace app {

FloatVars::FloatVars(std::string name, platform::PreferenceStore& preferences)
    : ValueAsset(std::move(name), preferences) {}

void FloatVars::Increment() {
    SetValue(Value() + 1.f);
}

void FloatVars::Decrement() {
    SetValue(Value() - 1.f);
}

float FloatVars::ReadStored() const {
    return preferences().GetFloat(name(), StartingValue);
}

void FloatVars::WriteStored(const float& value) {
    preferences().SetFloat(name(), value);
}

}  // namespace app
