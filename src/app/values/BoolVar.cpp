/*
 * Maps a flag to an integer preference and back; an absent key reads as StartingValue, converted
 * the same way.
 */
#include "app/values/BoolVar.h"

#include <utility>

namespace app {

BoolVar::BoolVar(std::string name, platform::PreferenceStore& preferences)
    : ValueAsset(std::move(name), preferences) {}

bool BoolVar::ReadStored() const {
    return preferences().GetInt(name(), StartingValue ? 1 : 0) == 1;
}

void BoolVar::WriteStored(const bool& value) {
    preferences().SetInt(name(), value ? 1 : 0);
}

}  // namespace app
