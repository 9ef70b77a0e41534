#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/Sql.h"

namespace server {

// Each player's lifetime stats, as the JSON text the game keeps them in.
class StatsStore {
  public:
    explicit StatsStore(Sql& sql) : sql_(sql) {}

    std::optional<std::string> Find(std::string_view userId);
    void Save(std::string_view userId, std::string_view dictionary, int64_t nowMs);

  private:
    Sql& sql_;
};

}  // namespace server
