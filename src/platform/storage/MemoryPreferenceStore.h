#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/storage/PreferenceStore.h"

namespace platform {

// A store that forgets everything with the process, for tests of game code.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }
    void Save() override {}

  protected:
    void Store(std::string_view key, Value value) override;
    const Value* Find(std::string_view key) const override;

  private:
    // std::less<> lets a string_view key be looked up without building a string.
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
