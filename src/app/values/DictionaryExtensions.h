#pragma once

#include <map>
#include <string>
#include <utility>

namespace app {

// Keyed counters: Increment adds to a key's number (a missing key counts as 0) and gives back the
// old and the new value.
struct DictionaryExtensions {
    template <typename Key, typename Value, typename Compare>
    static std::pair<Value, Value> Increment(std::map<Key, Value, Compare>& map, const Key& key,
                                             Value amount) {
        Value& entry = map[key];
        const Value before = entry;
        entry = before + amount;
        return {before, entry};
    }
};

}  // namespace app
