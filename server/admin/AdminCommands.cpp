/*
 * Carries out an operator's work on payouts, support messages and inbox messages, and prints the
 * results as text. Most commands come in two layers: one method checks its input, works on the
 * database and returns records, and another that takes a stream calls it and prints what came
 * back. Reads go through the backend's Inspect and changes through Transact, where each change
 * adds its audit entry in the same transaction, under the name in actor_. Failures come back as
 * error values, and the printing methods pass them on without writing a success line.
 */
#include "server/admin/AdminCommands.h"

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/admin/AdminRecords.h"
#include "server/storage/AuditStore.h"
#include "server/storage/CallRefused.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/SupportStore.h"

namespace server {
namespace {

// Rounds down to whole seconds before formatting, since the clock's finer resolution would
// otherwise print fractions of a second. For example, 1999 ms gives 1970-01-01 00:00:01 UTC.
std::string Time(int64_t ms) {
    const auto at = std::chrono::floor<std::chrono::seconds>(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", at);
}

// Only "money_cents" is shown as money with two decimals; any other asset is shown as a count of
// tokens. A token payout of 5000 with the prize "Gift card" reads "5000 tokens for Gift card", and
// without a prize just "5000 tokens".
std::string Amount(const Payout& payout) {
    if (payout.asset == "money_cents") {
        return fmt::format("{:.2f} {}", MoneyFromCents(payout.amount),
                           payout.currency.empty() ? "(no currency)" : payout.currency);
    }
    return fmt::format("{} tokens{}", payout.amount, payout.prize.empty() ? "" : " for " + payout.prize);
}

// The pending payout, locked, or the refusal that says why it cannot be settled.
Payout PendingPayout(PayoutStore& payouts, int64_t id) {
    // Must be called inside the transaction that goes on to settle the payout, so that the state
    // tested here belongs to the same unit of work as the change. Both refusals are thrown, which
    // leaves the caller's lambda before it settles, credits or audits anything.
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

bool IsWebAddress(std::string_view text) {
    return text.starts_with("https://") || text.starts_with("http://");
}

// What is wrong with a message's members and buttons; empty when nothing is. Button types other than
// "primary" and "image" show as secondary buttons.
std::string MessageFault(const InboxMessage& message, const nlohmann::json& buttons) {
    // The checks run in order and the first fault found is the one reported. Later lines rely on
    // earlier ones: the buttons are known to be a list before the loop indexes them. Sizes are
    // bytes of the stored text, so a letter that takes two bytes in UTF-8 counts twice against a
    // limit.
    if (message.type != "fullscreen" && message.type != "toast" && message.type != "inbox") {
        return fmt::format("the type '{}' is not fullscreen, toast or inbox", message.type);
    }
    if (message.title.empty() && message.body.empty() && message.imageUrl.empty()) {
        return "a message needs a title, a body or a picture";
    }
    if (message.title.size() > AdminCommands::kTitleLimit) {
        return fmt::format("the title is over {} bytes", AdminCommands::kTitleLimit);
    }
    if (message.body.size() > AdminCommands::kBodyLimit) {
        return fmt::format("the body is over {} bytes", AdminCommands::kBodyLimit);
    }
    if (!message.imageUrl.empty() &&
        (!IsWebAddress(message.imageUrl) || message.imageUrl.size() > AdminCommands::kAddressLimit)) {
        return fmt::format("the picture's address must be an http:// or https:// address of at most {} bytes",
                           AdminCommands::kAddressLimit);
    }
    if (!buttons.is_array() || buttons.size() > AdminCommands::kButtonLimit) {
        return fmt::format("the buttons must be a list of at most {}", AdminCommands::kButtonLimit);
    }
    for (size_t index = 0; index < buttons.size(); ++index) {
        const auto& button = buttons[index];
        // Gives the member only when it exists and is a string, otherwise null. The is_object
        // tests come first because find by key is meant for objects, and a list may hold numbers
        // or texts instead.
        const auto text = [&](const char* member) -> const nlohmann::json* {
            const auto found = button.is_object() ? button.find(member) : button.end();
            return button.is_object() && found != button.end() && found->is_string() ? &*found : nullptr;
        };
        // Exactly three members, all of them strings, means that an extra or misspelled member is
        // refused rather than stored. It also makes the get_ref calls below valid, as they throw
        // on a value of another type.
        if (!button.is_object() || button.size() != 3 || !text("type") || !text("text") || !text("link")) {
            return fmt::format("button {} must be an object of the texts \"type\", \"text\" and \"link\"",
                               index + 1);
        }
        const auto& type = button["type"].get_ref<const std::string&>();
        const auto& label = button["text"].get_ref<const std::string&>();
        const auto& link = button["link"].get_ref<const std::string&>();
        // The '|' is the separator of the TYPE|TEXT|LINK form that AddMessage splits, so a type
        // containing one could not be written that way.
        if (type.empty() || type.size() > 20 || type.find('|') != std::string::npos) {
            return fmt::format("button {}'s type must be 1 to 20 bytes without '|'", index + 1);
        }
        if (label.empty() || label.size() > AdminCommands::kButtonTextLimit) {
            return fmt::format("button {}'s text must be 1 to {} bytes", index + 1,
                               AdminCommands::kButtonTextLimit);
        }
        // An empty link is accepted, but the "link" member itself must still be present.
        if (!link.empty() && (!IsWebAddress(link) || link.size() > AdminCommands::kAddressLimit)) {
            return fmt::format("button {}'s link must be empty or an http:// or https:// address", index + 1);
        }
    }
    return "";
}

}  // namespace

// An empty state asks for payouts in every state. Any other word is refused here, so that a
// misspelled state gives an error instead of an empty list. The answer holds at most kListLimit
// payouts.
platform::Result<std::vector<Payout>> AdminCommands::Payouts(std::string_view state) {
    if (!state.empty() && state != "pending" && state != "paid" && state != "refused") {
        return platform::Error{fmt::format("the state '{}' is not pending, paid or refused", state)};
    }
    std::vector<Payout> payouts;
    if (auto read = backend_.Inspect([&](Sql& sql) { payouts = PayoutStore(sql).List(state, kListLimit); });
        !read) {
        return read.error();
    }
    return payouts;
}

// Marks a pending payout as paid. The record returned is the one read before the change, so its
// state still says "pending"; callers should use it for the amount and the recipient, not for the
// new state.
platform::Result<Payout> AdminCommands::SettlePaid(int64_t id) {
    Payout paid;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        PayoutStore payouts(sql);
        paid = PendingPayout(payouts, id);
        payouts.Settle(id, "paid", "", now);
        // The audit entry needs both sides, so the settled record is built from a copy instead of
        // being read again. Its members must match what Settle was given, including the same time.
        Payout after = paid;
        after.state = "paid";
        after.settledAt = now;
        AuditStore(sql).Add({0, actor_, "pay payout", fmt::format("payout {}", id), ToJson(paid).dump(),
                             ToJson(after).dump(), now});
    });
    if (!done) {
        return done.error();
    }
    platform::log::Info("server - payout {} paid by an operator", id);
    return paid;
}

// Settles the payout as refused and gives the amount back to the player in one transaction, so
// neither can be kept without the other. As with SettlePaid, the record returned is the one from
// before the change.
platform::Result<Payout> AdminCommands::SettleRefused(int64_t id, const std::string& reason) {
    // The reason is limited by the same constant as a message title. Both cases are answered
    // before the database is touched.
    if (reason.empty() || reason.size() > kTitleLimit) {
        return platform::Error{reason.empty()
                                   ? std::string("a refusal needs a reason, which the ledger keeps")
                                   : fmt::format("the reason is over {} bytes", kTitleLimit)};
    }
    Payout refused;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        PayoutStore payouts(sql);
        refused = PendingPayout(payouts, id);
        payouts.Settle(id, "refused", reason, now);
        // PendingPayout has already thrown for a payout that is settled, so a repeated refusal
        // cannot credit the player twice. Only "coins" goes back as coins; any other asset goes
        // back as money.
        PlayerStore(sql).Credit(refused.playerId, refused.asset == "coins" ? Asset::Coins : Asset::Money,
                                refused.amount, "payout refused", fmt::format("payout {}: {}", id, reason),
                                now);
        Payout after = refused;
        after.state = "refused";
        after.reason = reason;
        after.settledAt = now;
        AuditStore(sql).Add({0, actor_, "refuse payout", fmt::format("payout {}", id), ToJson(refused).dump(),
                             ToJson(after).dump(), now});
    });
    if (!done) {
        return done.error();
    }
    platform::log::Info("server - payout {} refused by an operator", id);
    return refused;
}

// With all unset, the list is meant for messages still waiting for an answer; ListMessages words
// its empty result accordingly. Either way it is cut at kListLimit.
platform::Result<std::vector<SupportMessage>> AdminCommands::SupportMessages(bool all) {
    std::vector<SupportMessage> messages;
    if (auto read = backend_.Inspect([&](Sql& sql) { messages = SupportStore(sql).List(all, kListLimit); });
        !read) {
        return read.error();
    }
    return messages;
}

// An unknown id does not throw inside the transaction: found stays false, no audit entry is
// written, and the error is made afterwards. A failure of the transaction itself is reported
// first, since found says nothing reliable then.
platform::Status AdminCommands::MarkAnswered(int64_t id) {
    bool found = false;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        found = SupportStore(sql).MarkAnswered(id);
        if (found) {
            AuditStore(sql).Add({0, actor_, "mark support message answered",
                                 fmt::format("support message {}", id), std::nullopt,
                                 nlohmann::json{{"answered", true}}.dump(), now});
        }
    });
    if (!done) {
        return done;
    }
    if (!found) {
        return platform::Error{fmt::format("there is no support message {}", id)};
    }
    return {};
}

// Takes the message by value and completes it: the buttons as JSON text, the creation time and the
// new id are filled in here, and the completed copy is returned. An empty userId addresses
// everyone.
platform::Result<InboxMessage> AdminCommands::PostMessage(InboxMessage message,
                                                          const nlohmann::json& buttons) {
    if (const auto fault = MessageFault(message, buttons); !fault.empty()) {
        return platform::Error{fault};
    }
    message.buttons = buttons.dump();
    message.createdAt = backend_.NowMs();
    auto added = backend_.Transact([&](Sql& sql) {
        // The player is looked up in the transaction that adds the message, and a missing one
        // throws before anything is added.
        if (!message.userId.empty() && !PlayerStore(sql).Find(message.userId)) {
            throw CallRefused("NotFound", fmt::format("there is no player '{}'", message.userId));
        }
        // The id has to be set before the audit entry is built, because both the entry's target
        // and its JSON contain it.
        message.id = MessageStore(sql).Add(message);
        AuditStore(sql).Add({0, actor_, "add inbox message", fmt::format("inbox message {}", message.id),
                             std::nullopt, ToJson(message).dump(), message.createdAt});
    });
    if (!added) {
        return added.error();
    }
    return message;
}

platform::Result<std::vector<InboxMessage>> AdminCommands::InboxMessages() {
    std::vector<InboxMessage> messages;
    if (auto read = backend_.Inspect([&](Sql& sql) { messages = MessageStore(sql).List(kListLimit); });
        !read) {
        return read.error();
    }
    return messages;
}

// Adds an entry in a transaction of its own, so it does not share the fate of a change made
// elsewhere. The methods here that change records write their entries inside their own
// transactions instead. A missing before or after is passed as nullopt.
platform::Status AdminCommands::Audit(const std::string& action, const std::string& target,
                                      const std::optional<std::string>& before,
                                      const std::optional<std::string>& after) {
    const int64_t now = backend_.NowMs();
    return backend_.Transact([&](Sql& sql) {
        AuditStore(sql).Add({0, actor_, action, target, before, after, now});
    });
}

// Without all, only pending payouts are asked for. An empty list still prints a line and counts as
// success.
platform::Status AdminCommands::ListPayouts(std::ostream& out, bool all) {
    auto listed = Payouts(all ? "" : "pending");
    if (!listed) {
        return listed.error();
    }
    const auto& payouts = *listed;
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

// The line is printed only after SettlePaid has succeeded, so a payout that was already settled
// gives an error and no output.
platform::Status AdminCommands::Pay(int64_t id, std::ostream& out) {
    const auto paid = SettlePaid(id);
    if (!paid) {
        return paid.error();
    }
    out << fmt::format("payout {} paid: {} to {}\n", id, Amount(*paid), paid->email);
    return {};
}

// The amount printed comes from the record as it was before the refusal, which is the same amount
// that was credited.
platform::Status AdminCommands::Refuse(int64_t id, const std::string& reason, std::ostream& out) {
    const auto refused = SettleRefused(id, reason);
    if (!refused) {
        return refused.error();
    }
    out << fmt::format("payout {} refused; {} given back to player {}\n", id, Amount(*refused),
                       refused->userId);
    return {};
}

platform::Status AdminCommands::ListMessages(std::ostream& out, bool all) {
    auto listed = SupportMessages(all);
    if (!listed) {
        return listed.error();
    }
    const auto& messages = *listed;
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

// Turns each TYPE|TEXT|LINK text into a JSON button and leaves the checking of its parts to
// PostMessage. One malformed text ends the command before anything is stored.
platform::Status AdminCommands::AddMessage(InboxMessage message, const std::vector<std::string>& buttons,
                                           std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& button : buttons) {
        const auto first = button.find('|');
        // Only the first two bars separate, so a link may contain more of them while the text
        // cannot. In "primary|Play|" the bars are at 7 and 12: the type is "primary", the text is
        // the 4 characters from 8, and the link is empty.
        const auto second = first == std::string::npos ? std::string::npos : button.find('|', first + 1);
        if (second == std::string::npos) {
            return platform::Error{fmt::format("the button '{}' is not TYPE|TEXT|LINK", button)};
        }
        list.push_back({{"type", button.substr(0, first)},
                        {"text", button.substr(first + 1, second - first - 1)},
                        {"link", button.substr(second + 1)}});
    }
    const auto added = PostMessage(std::move(message), list);
    if (!added) {
        return added.error();
    }
    out << fmt::format("message {} added for {}\n", added->id,
                       added->userId.empty() ? "everyone" : "player " + added->userId);
    return {};
}

// Withdrawn messages that the store returns are listed too, marked as such.
platform::Status AdminCommands::ListInbox(std::ostream& out) {
    auto listed = InboxMessages();
    if (!listed) {
        return listed.error();
    }
    const auto& messages = *listed;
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

// Does its database work itself instead of calling a method that returns records. The message is
// read first because the audit entry needs its earlier form.
platform::Status AdminCommands::WithdrawMessage(int64_t id, std::ostream& out) {
    bool found = false;
    const int64_t now = backend_.NowMs();
    auto done = backend_.Transact([&](Sql& sql) {
        MessageStore messages(sql);
        const auto before = messages.Get(id);
        // Withdraw is not called when the message was not found. A false result from it is
        // reported the same way as an unknown id, and neither case leaves an audit entry.
        found = before && messages.Withdraw(id);
        if (found) {
            InboxMessage after = *before;
            after.withdrawn = true;
            AuditStore(sql).Add({0, actor_, "withdraw inbox message", fmt::format("inbox message {}", id),
                                 ToJson(*before).dump(), ToJson(after).dump(), now});
        }
    });
    if (!done) {
        return done;
    }
    if (!found) {
        return platform::Error{fmt::format("there is no inbox message {}", id)};
    }
    out << fmt::format("message {} withdrawn\n", id);
    return {};
}

}  // namespace server
