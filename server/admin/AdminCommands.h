#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "server/Backend.h"
#include "server/storage/MessageStore.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/SupportStore.h"

namespace server {

// What an operator does to the backend's records: list the payout requests and settle them, read the
// support messages, the inbox messages. `tarrowin-server admin ...` runs these against the server's
// database, and the web console runs the same: the commands below write what they did to `out`, the
// ones under "Records" answer the records for the console. Every change writes an audit row, who
// (`actor`) did what to which record, before and after, in the change's own transaction. A failure is
// the error text.
class AdminCommands {
  public:
    explicit AdminCommands(Backend& backend, std::string actor = "command line")
        : backend_(backend), actor_(std::move(actor)) {}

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

    // Records. `state` "pending", "paid", "refused", or empty for every payout.
    platform::Result<std::vector<Payout>> Payouts(std::string_view state);
    platform::Result<Payout> SettlePaid(int64_t id);
    platform::Result<Payout> SettleRefused(int64_t id, const std::string& reason);
    platform::Result<std::vector<SupportMessage>> SupportMessages(bool all);
    platform::Status MarkAnswered(int64_t id);
    // `buttons`: a list of {"type", "text", "link"}. Every member is checked, and a message for one
    // player needs a player of that id.
    platform::Result<InboxMessage> PostMessage(InboxMessage message, const nlohmann::json& buttons);
    platform::Result<std::vector<InboxMessage>> InboxMessages();
    // An action outside the database (a configuration file written, the token rotated), audited.
    platform::Status Audit(const std::string& action, const std::string& target,
                           const std::optional<std::string>& before, const std::optional<std::string>& after);

    // The most rows a list shows.
    static constexpr int64_t kListLimit = 1000;
    // What an inbox message may hold.
    static constexpr size_t kTitleLimit = 200;
    static constexpr size_t kBodyLimit = 4000;
    static constexpr size_t kAddressLimit = 2048;
    static constexpr size_t kButtonLimit = 4;
    static constexpr size_t kButtonTextLimit = 60;

  private:
    Backend& backend_;
    std::string actor_;
};

}  // namespace server
