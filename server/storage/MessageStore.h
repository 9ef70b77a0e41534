#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// A message to the players, as stored.
struct InboxMessage {
    int64_t id = 0;
    // The player it is for; empty for everyone.
    std::string userId;
    std::string type;
    std::string title;
    std::string body;
    std::string imageUrl;
    // A JSON list of {"type", "text", "link"}.
    std::string buttons;
    bool withdrawn = false;
    int64_t createdAt = 0;
};

// The inbox messages and the last one each player has seen.
class MessageStore {
  public:
    explicit MessageStore(Sql& sql) : sql_(sql) {}

    int64_t Add(const InboxMessage& message);
    // The player's messages and everyone's, not withdrawn, with ids above `afterId`, oldest first, at
    // most `limit`.
    std::vector<InboxMessage> For(std::string_view userId, int64_t afterId, int64_t limit);
    // Newest first, withdrawn ones included.
    std::vector<InboxMessage> List(int64_t limit);
    bool Withdraw(int64_t id);
    std::optional<InboxMessage> Get(int64_t id);

    int64_t LastSeen(std::string_view userId);
    // Moves the player's last seen id up to `id` (never down).
    void See(std::string_view userId, int64_t id);

  private:
    Sql& sql_;
};

}  // namespace server
