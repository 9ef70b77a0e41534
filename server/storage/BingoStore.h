#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Sql.h"

namespace server {

// The bingo chest promotion's state per player, as the promotion's functions keep it: the cycles as
// JSON texts of their own form.
class BingoStore {
  public:
    struct State {
        bool unlimited = false;
        std::string current;
        std::string previous;
        // When the last free chest was opened (Unix ms); 0 before any.
        int64_t lastFreeAt = 0;
    };
    explicit BingoStore(Sql& sql) : sql_(sql) {}

    // Locked until the call ends.
    std::optional<State> Find(int64_t playerId);
    void Save(int64_t playerId, const State& state, int64_t nowMs);
    void Delete(int64_t playerId);

  private:
    Sql& sql_;
};

}  // namespace server
