#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

// The device's local key-value store. Keys are case-sensitive and hold one value each; setting a key
// with another type replaces both the value and its type. A get of another type than the one stored
// returns the caller's default, leaves the value alone and logs nothing: game code probes keys that
// way on purpose.
//
// The type rules live here once; an implementation only keeps a map from key to typed value.
// Main thread only.
class PreferenceStore {
  public:
    using Value = std::variant<int32_t, float, std::string>;

    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    virtual ~PreferenceStore() = default;

    void SetInt(std::string_view key, int32_t value) { Store(key, Value(value)); }
    void SetFloat(std::string_view key, float value) { Store(key, Value(value)); }
    void SetString(std::string_view key, std::string value) { Store(key, Value(std::move(value))); }

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string defaultValue = "") const;

    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Writes are already on disk when a set returns; this is the point (the app going to the
    // background) where an implementation may also make them safe against a power cut.
    virtual void Save() = 0;

  protected:
    virtual void Store(std::string_view key, Value value) = 0;
    // Null when the key is absent. The pointer is valid until the next change to the store.
    virtual const Value* Find(std::string_view key) const = 0;
};

}  // namespace platform
