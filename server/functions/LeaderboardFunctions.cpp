/*
 * Answers the leaderboard and message inbox calls from the stores behind call.sql. GetLeaderboard
 * does its reads inside the call and leaves building the JSON to a deferred step, while Messages
 * answers at once and either records what was seen or lists what was not.
 */
#include "server/functions/LeaderboardFunctions.h"

#include <cstdint>

#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"
#include "server/storage/LeaderboardStore.h"
#include "server/storage/MessageStore.h"

namespace server {
namespace {

Answer GetLeaderboard(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    (void)payload.OptionalFlag("guest", false);
    LeaderboardStore leaderboard(call.sql);
    const Player player = RequirePlayer(call.players, userId);
    const auto standing = leaderboard.StandingOf(player.id);
    // A guest gets rank 0 without a RankOf query. The payload's 'guest' is only checked for its
    // type; the stored standing decides.
    const int64_t rank =
        standing.guest ? 0 : leaderboard.RankOf(player.id, standing.tokensWon, standing.tokensWonAt);
    auto top = leaderboard.Top(kLeaderboardSize);
    // The deferred step owns all it needs through its captures and must not touch call or the
    // stores.
    return Answer::Later([top = std::move(top), rank, tokens = standing.tokensWon] {
        nlohmann::json users = nlohmann::json::array();
        for (const auto& entry : top) {
            users.push_back(
                {{"name", entry.name}, {"profileURL", entry.profileUrl}, {"tokens", entry.tokens}});
        }
        return nlohmann::json{{"users", std::move(users)},
                              {"currentUser", {{"rank", rank}, {"tokens", tokens}}}};
    });
}

nlohmann::json MessageJson(const InboxMessage& message) {
    // With exceptions off, unreadable button text parses to a discarded value, which is not an
    // array and so becomes an empty list.
    auto buttons = nlohmann::json::parse(message.buttons, nullptr, false);
    return {{"id", message.id},       {"imageURL", message.imageUrl},
            {"title", message.title}, {"body", message.body},
            {"type", message.type},   {"buttons", buttons.is_array() ? buttons : nlohmann::json::array()}};
}

nlohmann::json Messages(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("UID");
    MessageStore messages(call.sql);
    // Presence alone picks the branch: a null id still counts as a seen-notice and is then refused
    // by Whole as missing.
    if (payload.body().contains("lastSeenMessageID")) {
        messages.See(userId, payload.Whole("lastSeenMessageID", 0, INT64_MAX));
        return nlohmann::json::object();
    }
    const int64_t lastSeen = messages.LastSeen(userId);
    nlohmann::json global = nlohmann::json::array();
    nlohmann::json personal = nlohmann::json::array();
    for (const auto& message : messages.For(userId, lastSeen, kMessagesPerPoll)) {
        global.push_back(MessageJson(message));
        // A message with its own userId goes into both lists.
        if (!message.userId.empty()) {
            personal.push_back(MessageJson(message));
        }
    }
    return {
        {"lastSeenMessageId", lastSeen}, {"personal", std::move(personal)}, {"global", std::move(global)}};
}

}  // namespace

void RegisterProgressFunctions(FunctionTable& table) {
    table["korvane-GetLeaderboard"] = {GetLeaderboard};
    table["Framework-Messages"] = {Messages};
}

}  // namespace server
