/*
 * Turns payouts, support messages, inbox messages and audit rows into JSON objects. Plain columns
 * are copied as they stand. Texts that hold JSON themselves, the buttons and the audited states,
 * go through ParseJsonInput first, so the caller gets nested values and not quoted text. Text that
 * does not parse is passed on as a string, so one unreadable column does not cost the whole
 * record.
 */
#include "server/admin/AdminRecords.h"

#include "server/http/JsonInput.h"

namespace server {

nlohmann::json ToJson(const Payout& payout) {
    // The key settledAt is present in either case, null while no settlement time is stored, so a
    // reader need not test for a missing key.
    return {{"id", payout.id},
            {"userId", payout.userId},
            {"kind", payout.kind},
            {"prize", payout.prize},
            {"asset", payout.asset},
            {"amount", payout.amount},
            {"currency", payout.currency},
            {"email", payout.email},
            {"state", payout.state},
            {"reason", payout.reason},
            {"createdAt", payout.createdAt},
            {"settledAt", payout.settledAt ? nlohmann::json(*payout.settledAt) : nlohmann::json()}};
}

nlohmann::json ToJson(const SupportMessage& message) {
    return {{"id", message.id},
            {"userId", message.userId},
            {"replyAddress", message.replyAddress},
            {"subject", message.subject},
            {"body", message.body},
            {"answered", message.answered},
            {"createdAt", message.createdAt}};
}

nlohmann::json ToJson(const InboxMessage& message) {
    // Stored as the server wrote it; shown as text should it ever not read back.
    auto buttons = ParseJsonInput(message.buttons);
    return {{"id", message.id},
            {"to", message.userId},
            {"type", message.type},
            {"title", message.title},
            {"body", message.body},
            {"imageUrl", message.imageUrl},
            {"buttons", buttons ? std::move(buttons).value() : nlohmann::json(message.buttons)},
            {"withdrawn", message.withdrawn},
            {"createdAt", message.createdAt}};
}

nlohmann::json ToJson(const AuditEntry& entry) {
    // Keeps three cases apart: no text becomes null, text that parses becomes its value, other
    // text stays a string. A stored {"id":7} comes out as an object, a stored abc as the string
    // "abc".
    const auto state = [](const std::optional<std::string>& text) {
        if (!text) {
            return nlohmann::json();
        }
        auto parsed = ParseJsonInput(*text);
        return parsed ? std::move(parsed).value() : nlohmann::json(*text);
    };
    return {{"id", entry.id},
            {"actor", entry.actor},
            {"action", entry.action},
            {"target", entry.target},
            {"before", state(entry.before)},
            {"after", state(entry.after)},
            {"createdAt", entry.createdAt}};
}

}  // namespace server
