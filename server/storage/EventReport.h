#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// The analytics events as an operator reads them: the latest, and how many of each a day.
class EventReport {
  public:
    explicit EventReport(Sql& sql) : sql_(sql) {}

    struct Event {
        int64_t id = 0;
        int64_t receivedAt = 0;
        std::string userId;
        std::string location;
        std::string description;
        std::string payload;
    };
    // Newest first by arrival; `userId` and `description` empty for any.
    std::vector<Event> Latest(std::string_view userId, std::string_view description, int64_t limit);

    struct DayCount {
        // Days since 1970-01-01, UTC.
        int64_t day = 0;
        std::string description;
        int64_t count = 0;
    };
    // Per UTC day from `sinceMs` on and per description, newest day first.
    std::vector<DayCount> CountsPerDay(int64_t sinceMs, std::string_view userId);

  private:
    Sql& sql_;
};

}  // namespace server
