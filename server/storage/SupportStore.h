#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// A message a player wrote to support.
struct SupportMessage {
    int64_t id = 0;
    std::string userId;
    std::string replyAddress;
    std::string subject;
    std::string body;
    bool answered = false;
    int64_t createdAt = 0;
};

// The contact form's messages, kept for an operator.
class SupportStore {
  public:
    explicit SupportStore(Sql& sql) : sql_(sql) {}

    void Add(const SupportMessage& message);
    // Newest first; only the unanswered ones unless `all`.
    std::vector<SupportMessage> List(bool all, int64_t limit);
    // False when there is no such message.
    bool MarkAnswered(int64_t id);

  private:
    Sql& sql_;
};

}  // namespace server
