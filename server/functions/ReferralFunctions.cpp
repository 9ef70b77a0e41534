/*
 * Pays tokens for redeemed friend codes, achievements and link tasks. Each paying call first
 * records in its store that the reward is used up (the redemption, the collection or the claim),
 * then credits coins, then reads the wallet so that the answer includes the payment. Those records
 * are what stops a second payment, and a FunctionFailure thrown on the way undoes record and
 * credit together.
 */
#include "server/functions/ReferralFunctions.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/LogMask.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"
#include "server/storage/AchievementStore.h"
#include "server/storage/ReferralStore.h"

namespace server {
namespace {

[[noreturn]] void Refuse(const std::string& message) {
    throw FunctionFailure(error_type::kRefused, message);
}

nlohmann::json Wallet(PlayerStore& players, int64_t playerId) {
    return players.WalletAndTotalCardsPlayed(playerId);
}

// Ties the referee to the owner of the code and pays the referee now; the referer's reward waits
// for GetCodeRedemptions. The earlier redemption is looked up by the referee alone, so having
// redeemed one code rules out every other.
nlohmann::json RedeemCode(CallContext& call, const Payload& payload) {
    const auto code = payload.Text("RefererUID");
    const auto refereeId = payload.Text("RefereeUID");
    if (code == refereeId) {
        Refuse("a player cannot redeem their own code");
    }
    const Player referee = RequirePlayer(call.players, refereeId, "RefereeUID");
    ReferralStore referrals(call.sql);
    if (referrals.RedeemedBy(referee.id)) {
        Refuse("this player has already redeemed a friend's code; a code can be redeemed once");
    }
    // Find is used instead of RequirePlayer so that the refusal speaks of an unknown code, not of
    // a player who skipped the init check.
    const auto referer = call.players.Find(code);
    if (!referer) {
        throw FunctionFailure(error_type::kNotFound,
                              fmt::format("no player has the code '{}'", MaskId(code)));
    }
    if (referer->guest && !call.settings.guestCodesRedeemable) {
        Refuse("the code belongs to a guest account; only signed-in players' codes can be redeemed");
    }
    referrals.Add(referee.id, referer->id, call.nowMs);
    call.players.Credit(referee.id, Asset::Coins, call.settings.referralRewardTokens, "referral",
                        fmt::format("redeemed the code of {}", referer->dbid), call.nowMs);
    platform::log::Info("server - {} redeemed the code of {}", referee.dbid, referer->dbid);
    auto wallet = Wallet(call.players, referee.id);
    return {{"coins", wallet["coins"]}, {"money", wallet["money"]}};
}

nlohmann::json CheckCodeRedemption(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("FBid"));
    return {{"HasUsedCode", ReferralStore(call.sql).RedeemedBy(player.id).has_value()}};
}

// Collect marks the waiting redemptions and returns how many there were, so a second call right
// after gets 0 and credits nothing. With 3 waiting and a reward of 50 tokens, 150 coins are paid
// in a single credit.
nlohmann::json GetCodeRedemptions(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("RefererUID"), "RefererUID");
    const int64_t collected = ReferralStore(call.sql).Collect(player.id);
    if (collected > 0) {
        call.players.Credit(player.id, Asset::Coins, collected * call.settings.referralRewardTokens,
                            "referral", fmt::format("{} friends redeemed the code", collected), call.nowMs);
    }
    auto wallet = Wallet(call.players, player.id);
    return {{"coins", wallet["coins"]}, {"money", wallet["money"]}, {"UnclaimedRewardCount", collected}};
}

// The tokens an achievement pays: its first reward's "info" as a whole number; 0 without one.
int64_t RewardTokens(const nlohmann::json& achievement) {
    const auto rewards = achievement.find("rewards");
    if (rewards == achievement.end() || !rewards->is_array() || rewards->empty() ||
        !(*rewards)[0].is_object()) {
        return 0;
    }
    const std::string info = (*rewards)[0].value("info", std::string());
    int64_t tokens = 0;
    // The whole text has to be a positive number: "250" gives 250, while "250 coins" and "-5" give
    // 0.
    const auto [end, error] = std::from_chars(info.data(), info.data() + info.size(), tokens);
    return error == std::errc() && end == info.data() + info.size() && tokens > 0 ? tokens : 0;
}

// The achievement's 'counter' text picks which of the player's counts applies; a missing or
// unknown name gives 0, so such an achievement shows no progress.
int64_t Progress(const nlohmann::json& achievement, const PlayerStore::Counters& counters) {
    const std::string counter = achievement.value("counter", std::string());
    if (counter == "cardsCompleted") {
        return counters.cardsCompleted;
    }
    if (counter == "tokensWon") {
        return counters.tokensWon;
    }
    if (counter == "spinsDone") {
        return counters.spinsDone;
    }
    if (counter == "adsWatched") {
        return counters.adsWatched;
    }
    return 0;
}

// A progress condition with amount 10 is met at 10 and above; without a whole-number amount it is
// never met. Every achievement in the settings must have a 'condition', because the lookup on a
// const object does not create one.
bool IsComplete(const nlohmann::json& achievement, int64_t progress, bool claimed) {
    const auto& condition = achievement["condition"];
    const std::string type = condition.value("type", std::string());
    if (type == "progress") {
        const auto amount = condition.find("amount");
        return amount != condition.end() && amount->is_number_integer() && progress >= amount->get<int64_t>();
    }
    // A link is followed on the device: its claim is what completes it.
    return claimed;
}

// Lists the achievements or claims one. Progress is worked out from the player's counters on each
// call, while the claimed state comes from the AchievementStore.
nlohmann::json Achievements(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("UID"), "UID");
    const auto command = payload.Text("command");
    AchievementStore store(call.sql);
    const auto counters = call.players.CountersOf(player.id);
    if (command == "get") {
        const auto claimed = store.Claimed(player.id);
        nlohmann::json list = nlohmann::json::array();
        for (const auto& achievement : call.settings.achievements) {
            // The entry is copied because the settings must stay unchanged; 'counter' is stripped
            // from the copy, while Progress still reads it from the original.
            nlohmann::json shown = achievement;
            shown.erase("counter");
            const std::string key = achievement["key"];
            const int64_t progress = Progress(achievement, counters);
            const bool isClaimed = claimed.contains(key);
            shown["progress"] = progress;
            shown["isClaimed"] = isClaimed;
            shown["isComplete"] = IsComplete(achievement, progress, isClaimed);
            list.push_back(std::move(shown));
        }
        return {{"achievements", std::move(list)}};
    }
    if (command != "claim") {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("'command' is '{}'; it must be 'get' or 'claim'", command));
    }
    const auto key = payload.Text("achievementKey");
    const auto& all = call.settings.achievements;
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const nlohmann::json& a) { return a["key"] == key; });
    if (found == all.end()) {
        throw FunctionFailure(error_type::kNotFound, fmt::format("no achievement '{}'", key));
    }
    // A link has no count to test, and IsComplete with claimed false would refuse it every time,
    // so the check is skipped for it. A type that is neither "external_link" nor "progress" ends
    // up refused as not complete.
    const bool link = (*found)["condition"].value("type", std::string()) == "external_link";
    if (!link && !IsComplete(*found, Progress(*found, counters), false)) {
        Refuse(fmt::format("the achievement '{}' is not complete yet ({} of {})", key,
                           Progress(*found, counters), (*found)["condition"].value("amount", int64_t{0})));
    }
    // Claim answers false when the player has already claimed the key; crediting only after it
    // succeeds keeps the payment to one.
    if (!store.Claim(player.id, key, call.nowMs)) {
        Refuse(fmt::format("the achievement '{}' has already been claimed", key));
    }
    call.players.Credit(player.id, Asset::Coins, RewardTokens(*found), "achievement", key, call.nowMs);
    auto wallet = Wallet(call.players, player.id);
    return {{"coins", wallet["coins"]}, {"money", wallet["money"]}};
}

// Link tasks share the AchievementStore with achievements, so the "link:" prefix keeps a task
// apart from an achievement of the same name: the task "follow" is claimed as "link:follow".
// Unlike a repeated achievement claim, a repeat here is not refused.
nlohmann::json CompleteLinkTask(CallContext& call, const Payload& payload) {
    const Player player = RequirePlayer(call.players, payload.Text("FBid"));
    const auto name = payload.Text("achievementName");
    const auto& tasks = call.settings.linkTasks;
    const auto task = std::find_if(tasks.begin(), tasks.end(),
                                   [&](const ServerSettings::LinkTask& t) { return t.name == name; });
    if (task == tasks.end()) {
        throw FunctionFailure(error_type::kNotFound, fmt::format("no link task '{}'", name));
    }
    // Paid once; a repeat (its first answer lost) answers the wallet as it is.
    if (AchievementStore(call.sql).Claim(player.id, "link:" + name, call.nowMs)) {
        call.players.Credit(player.id, Asset::Coins, task->rewardTokens, "link task", name, call.nowMs);
    }
    auto wallet = Wallet(call.players, player.id);
    return {{"coins", wallet["coins"]}, {"money", wallet["money"]}};
}

}  // namespace

void RegisterRewardFunctions(FunctionTable& table) {
    table["Korvane-live-redeemCode"] = {RedeemCode};
    table["Korvane-checkCodeRedemption"] = {CheckCodeRedemption};
    table["Korvane-getCodeRedemptions"] = {GetCodeRedemptions};
    table["Framework-Achievements"] = {Achievements};
    table["Korvane_live_achievementCompleteClaim"] = {CompleteLinkTask};
}

}  // namespace server
