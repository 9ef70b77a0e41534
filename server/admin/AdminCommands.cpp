#include "server/admin/AdminCommands.h"

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/storage/CallRefused.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/SupportStore.h"

namespace server {
namespace {

std::string Time(int64_t ms) {
    const auto at = std::chrono::floor<std::chrono::seconds>(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", at);
}

std::string Amount(const Payout& payout) {
    if (payout.asset == "money_cents") {
        return fmt::format("{:.2f} {}", MoneyFromCents(payout.amount),
                           payout.currency.empty() ? "(no currency)" : payout.currency);
    }
    return fmt::format("{} tokens{}", payout.amount, payout.prize.empty() ? "" : " for " + payout.prize);
}

// The pending payout, locked, or the refusal that says why it cannot be settled.
Payout PendingPayout(PayoutStore& payouts, int64_t id) {
    const auto payout = payouts.Lock(id);
    if (!payout) {
        throw CallRefused("NotFound", fmt::format("there is no payout {}", id));
    }
    if (payout->state != "pending") {
        throw CallRefused("Refused", fmt::format("payout {} is already {}{}", id, payout->state,
                                                 payout->reason.empty() ? "" : " (" + payout->reason + ")"));
    }
    return *payout;
}

}  // namespace

platform::Status AdminCommands::ListPayouts(std::ostream& out, bool all) {
    std::vector<Payout> payouts;
    if (auto read = backend_.Inspect(
            [&](Sql& sql) { payouts = PayoutStore(sql).List(all ? "" : "pending", kListLimit); });
        !read) {
        return read;
    }
    if (payouts.empty()) {
        out << (all ? "no payouts\n" : "no pending payouts\n");
    }
    for (const auto& payout : payouts) {
        out << fmt::format("payout {}: {} {}, {} to {} (player {}), requested {}", payout.id, payout.state,
                           payout.kind, Amount(payout), payout.email, payout.userId, Time(payout.createdAt));
        if (payout.settledAt) {
            out << fmt::format(", settled {}", Time(*payout.settledAt));
        }
        out << (payout.reason.empty() ? "" : ": " + payout.reason) << "\n";
    }
    return {};
}

platform::Status AdminCommands::Pay(int64_t id, std::ostream& out) {
    Payout paid;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        PayoutStore payouts(sql);
        paid = PendingPayout(payouts, id);
        payouts.Settle(id, "paid", "", now);
    });
    if (!done) {
        return done;
    }
    platform::log::Info("server - payout {} paid by an operator", id);
    out << fmt::format("payout {} paid: {} to {}\n", id, Amount(paid), paid.email);
    return {};
}

platform::Status AdminCommands::Refuse(int64_t id, const std::string& reason, std::ostream& out) {
    if (reason.empty()) {
        return platform::Error{"a refusal needs a reason, which the ledger keeps"};
    }
    Payout refused;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        PayoutStore payouts(sql);
        refused = PendingPayout(payouts, id);
        payouts.Settle(id, "refused", reason, now);
        PlayerStore(sql).Credit(refused.playerId, refused.asset == "coins" ? Asset::Coins : Asset::Money,
                                refused.amount, "payout refused", fmt::format("payout {}: {}", id, reason),
                                now);
    });
    if (!done) {
        return done;
    }
    platform::log::Info("server - payout {} refused by an operator", id);
    out << fmt::format("payout {} refused; {} given back to player {}\n", id, Amount(refused),
                       refused.userId);
    return {};
}

platform::Status AdminCommands::ListMessages(std::ostream& out, bool all) {
    std::vector<SupportMessage> messages;
    if (auto read = backend_.Inspect([&](Sql& sql) { messages = SupportStore(sql).List(all, kListLimit); });
        !read) {
        return read;
    }
    if (messages.empty()) {
        out << (all ? "no messages\n" : "no unanswered messages\n");
    }
    for (const auto& message : messages) {
        out << fmt::format("message {}{}: from {} (player {}), {}\n  subject: {}\n  {}\n", message.id,
                           message.answered ? " (answered)" : "", message.replyAddress, message.userId,
                           Time(message.createdAt), message.subject, message.body);
    }
    return {};
}

platform::Status AdminCommands::AddMessage(InboxMessage message, const std::vector<std::string>& buttons,
                                           std::ostream& out) {
    if (message.type != "fullscreen" && message.type != "toast" && message.type != "inbox") {
        return platform::Error{fmt::format("the type '{}' is not fullscreen, toast or inbox", message.type)};
    }
    if (message.title.empty() && message.body.empty() && message.imageUrl.empty()) {
        return platform::Error{"a message needs a title, a body or a picture"};
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& button : buttons) {
        const auto first = button.find('|');
        const auto second = first == std::string::npos ? std::string::npos : button.find('|', first + 1);
        if (second == std::string::npos) {
            return platform::Error{fmt::format("the button '{}' is not TYPE|TEXT|LINK", button)};
        }
        list.push_back({{"type", button.substr(0, first)},
                        {"text", button.substr(first + 1, second - first - 1)},
                        {"link", button.substr(second + 1)}});
    }
    message.buttons = list.dump();
    message.createdAt = backend_.NowMs();
    int64_t id = 0;
    if (auto added = backend_.Transact([&](Sql& sql) { id = MessageStore(sql).Add(message); }); !added) {
        return added;
    }
    out << fmt::format("message {} added for {}\n", id,
                       message.userId.empty() ? "everyone" : "player " + message.userId);
    return {};
}

platform::Status AdminCommands::ListInbox(std::ostream& out) {
    std::vector<InboxMessage> messages;
    if (auto read = backend_.Inspect([&](Sql& sql) { messages = MessageStore(sql).List(kListLimit); });
        !read) {
        return read;
    }
    if (messages.empty()) {
        out << "no inbox messages\n";
    }
    for (const auto& message : messages) {
        out << fmt::format(
            "message {}{}: {} for {}, {}: {}{}\n", message.id, message.withdrawn ? " (withdrawn)" : "",
            message.type, message.userId.empty() ? "everyone" : "player " + message.userId,
            Time(message.createdAt), message.title, message.body.empty() ? "" : " - " + message.body);
    }
    return {};
}

platform::Status AdminCommands::WithdrawMessage(int64_t id, std::ostream& out) {
    bool found = false;
    if (auto done = backend_.Transact([&](Sql& sql) { found = MessageStore(sql).Withdraw(id); }); !done) {
        return done;
    }
    if (!found) {
        return platform::Error{fmt::format("there is no inbox message {}", id)};
    }
    out << fmt::format("message {} withdrawn\n", id);
    return {};
}

}  // namespace server
