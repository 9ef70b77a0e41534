#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// The analytics events as received, and the ids of the sends that brought them.
class EventStore {
  public:
    explicit EventStore(Sql& sql) : sql_(sql) {}

    void Add(int64_t receivedAt, std::string_view userId, std::string_view location,
             std::string_view description, std::string_view payload);
    // Events of the player received since `since`.
    int64_t CountSince(std::string_view userId, int64_t since);
    // The guest's events become the Facebook player's.
    void MoveToPlayer(std::string_view fromUserId, std::string_view toUserId);

    // Whether the player's send of this id was stored at `since` or later.
    bool SendStored(std::string_view userId, std::string_view sendId, int64_t since);
    // Remembers the send, and forgets every send stored before `forgetBefore`.
    void RememberSend(std::string_view userId, std::string_view sendId, int64_t receivedAt,
                      int64_t forgetBefore);

    struct Stored {
        int64_t receivedAt = 0;
        std::string payload;
    };
    // The latest `limit` events, newest first, of one player or (`userId` empty) of everyone.
    std::vector<Stored> Latest(std::string_view userId, int64_t limit);

  private:
    Sql& sql_;
};

}  // namespace server
