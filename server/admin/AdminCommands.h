#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "server/Backend.h"
#include "server/storage/MessageStore.h"

namespace server {

// What an operator does to the backend's records: list the payout requests and settle them, read the
// support messages. `tarrowin-server admin ...` runs these against the server's database, and the web
// console will run the same. Each writes what it did to `out`; a failure is the error text.
class AdminCommands {
  public:
    explicit AdminCommands(Backend& backend) : backend_(backend) {}

    // The pending payouts (every payout with `all`), newest first, a line each.
    platform::Status ListPayouts(std::ostream& out, bool all);
    // Marks a pending payout paid.
    platform::Status Pay(int64_t id, std::ostream& out);
    // Marks a pending payout refused with the reason, and gives its amount back through the ledger.
    platform::Status Refuse(int64_t id, const std::string& reason, std::ostream& out);
    // The unanswered support messages (every message with `all`), newest first.
    platform::Status ListMessages(std::ostream& out, bool all);

    // An inbox message for one player (`message.userId`) or everyone (empty): "fullscreen", "toast"
    // or "inbox", with buttons written "TYPE|TEXT|LINK" (TYPE "primary", "image" or another for a
    // secondary button; LINK may be empty).
    platform::Status AddMessage(InboxMessage message, const std::vector<std::string>& buttons,
                                std::ostream& out);
    // The inbox messages, newest first.
    platform::Status ListInbox(std::ostream& out);
    platform::Status WithdrawMessage(int64_t id, std::ostream& out);

    // The most rows a list shows.
    static constexpr int64_t kListLimit = 1000;

  private:
    Backend& backend_;
};

}  // namespace server
