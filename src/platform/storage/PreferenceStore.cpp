/*
 * Turns the lookup an implementation supplies through Find into typed reads, where an absent key
 * and a value of another type both end in the caller's default.
 */
#include "platform/storage/PreferenceStore.h"

namespace platform {

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    // Nothing is converted: an int32_t 5 read through GetFloat gives the default, not 5.0.
    const auto* stored = value != nullptr ? std::get_if<int32_t>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* stored = value != nullptr ? std::get_if<float>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string defaultValue) const {
    const Value* value = Find(key);
    const auto* stored = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    // Returns a copy, so it outlives later changes to the store.
    return stored != nullptr ? *stored : std::move(defaultValue);
}

}  // namespace platform
