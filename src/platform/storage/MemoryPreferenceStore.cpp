/*
 * Keeps preferences in a map in memory; the base class's typed setters and getters arrive through
 * Store and Find.
 */
#include "platform/storage/MemoryPreferenceStore.h"

namespace platform {

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
}

void MemoryPreferenceStore::Store(std::string_view key, Value value) {
    if (auto found = values_.find(key); found != values_.end()) {
        // Assigning the whole variant replaces the old type too; a key string is built only for a
        // new key.
        found->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

const PreferenceStore::Value* MemoryPreferenceStore::Find(std::string_view key) const {
    auto found = values_.find(key);
    return found != values_.end() ? &found->second : nullptr;
}

}  // namespace platform
