/*
 * Stores a text as a string preference, with StartingValue as the default for an absent key, and
 * gives OnChange its first listener during construction.
 */
#include "app/values/StringVar.h"

#include <utility>

namespace app {

StringVar::StringVar(std::string name, platform::PreferenceStore& preferences)
    : ValueAsset(std::move(name), preferences) {
    OnChange.AddListener([] {});
}

std::string StringVar::ReadStored() const {
    return preferences().GetString(name(), StartingValue);
}

void StringVar::WriteStored(const std::string& value) {
    preferences().SetString(name(), value);
}

}  // namespace app
