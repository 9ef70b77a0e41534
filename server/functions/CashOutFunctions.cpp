/*
 * Turns a player's balance into a payout request, and takes in messages to support. For a payout
 * the request names a kind; the asset and amount come from the stored player and the settings,
 * never from the payload. Balance, stored address and pending requests are then checked in that
 * order, and the checks written here all come before the first write. The payout row is written
 * first, then the negative ledger credit that quotes its id, and the wallet is read last so that
 * the answer includes the debit. A support message is validated and then stored in one step.
 */
#include "server/functions/CashOutFunctions.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/text/EmailAddress.h"
#include "server/LogMask.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/Players.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/SupportStore.h"

namespace server {
namespace {

// Characters as a person counts them: UTF-8 sequences, not bytes.
size_t Characters(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). For "é", stored as
    // C3 A9, C3 masks to C0 and is counted while A9 masks to 80 and is not, so the result is 1.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string Money(int64_t cents) {
    return fmt::format("{:.2f}", MoneyFromCents(cents));
}

// For a well-formed request that the player's present state does not allow; a malformed payload is
// reported as kInvalidPayload instead. It does not return, so the code after a call can rely on
// the condition having held.
[[noreturn]] void Refuse(const std::string& message) {
    throw FunctionFailure(error_type::kRefused, message);
}

nlohmann::json CashOut(CallContext& call, const Payload& payload) {
    const auto userId = payload.Text("FBid");
    const auto kind = payload.Text("claimType");
    // The branches below depend on this check: past it, a kind that is neither RealMoney nor
    // GiftCard can only be Tokens.
    if (kind != "RealMoney" && kind != "Tokens" && kind != "GiftCard") {
        throw FunctionFailure(
            error_type::kInvalidPayload,
            fmt::format("'claimType' is '{}'; it must be 'RealMoney', 'Tokens' or 'GiftCard'", kind));
    }
    // A copy taken before the writes, so the checks and the amount use the same figures. It does
    // not show the debit made at the end.
    const Player player = RequirePlayer(call.players, userId);
    Payout payout;
    payout.playerId = player.id;
    payout.kind = kind;
    payout.currency = player.currency;
    payout.createdAt = call.nowMs;
    if (kind == "RealMoney") {
        // A balance equal to the minimum passes: with a minimum of 1000 cents, 999 is refused and
        // 1000 is paid out whole.
        if (player.moneyCents < call.settings.minimumCashoutCents) {
            Refuse(fmt::format("the money balance {} is below the cash-out minimum {} (minimumCashoutAmount)",
                               Money(player.moneyCents), Money(call.settings.minimumCashoutCents)));
        }
        payout.asset = "money_cents";
        payout.amount = player.moneyCents;
    } else {
        // The voucher's price is the starting value and stands for Tokens; a GiftCard claim
        // replaces it with the card's own cost.
        int64_t cost = call.settings.coinsPerVoucher;
        if (kind == "GiftCard") {
            const auto name = payload.OptionalText("prizeInfo").value_or("");
            const auto& cards = call.settings.giftCards;
            // The name must match exactly, including case. A missing 'prizeInfo' is looked up as
            // an empty name, so it normally ends in the not-found answer that lists the cards on
            // offer.
            const auto card = std::find_if(
                cards.begin(), cards.end(),
                [&](const ServerSettings::GiftCard& offered) { return offered.cardName == name; });
            if (card == cards.end()) {
                std::string names;
                for (const auto& offered : cards) {
                    names += (names.empty() ? "" : ", ") + offered.cardName;
                }
                throw FunctionFailure(error_type::kNotFound,
                                      fmt::format("no gift card '{}' ('prizeInfo'); the cards are {}", name,
                                                  names.empty() ? "none" : names));
            }
            cost = card->coinCost;
            payout.prize = name;
        }
        // The whole cost must be covered, and an exact match is enough: 500 tokens buy a card that
        // costs 500.
        if (player.coins < cost) {
            Refuse(fmt::format("the token balance {} is below the {} tokens the {} costs", player.coins, cost,
                               kind == "Tokens" ? "voucher (coinsPerVoucher)" : "gift card"));
        }
        payout.asset = "coins";
        payout.amount = cost;
    }
    if (player.email.empty()) {
        Refuse(
            "no e-mail address is stored for the payout; store one with Korvane_GetSetUserEmail (operation "
            "'set') first");
    }
    PayoutStore payouts(call.sql);
    // The lookup is by player and kind, so a pending Tokens request does not hold up a GiftCard
    // one.
    if (const auto pending = payouts.Pending(player.id, kind)) {
        Refuse(
            fmt::format("a {} request of this player is pending (payout {}); a new one can be made once it "
                        "is settled",
                        kind, pending->id));
    }
    payout.email = player.email;
    // The row has to be added first because its id goes into the ledger text. The two writes must
    // stand or fall together: a row without the debit would promise a payout for a balance the
    // player still holds.
    const int64_t id = payouts.Add(payout);
    // The amount is negated to turn the credit into a debit, so a cost of 500 is entered as -500.
    // For payout 7 the ledger text reads "payout 7 (Tokens)", with the card's name added after the
    // kind for a gift card.
    call.players.Credit(
        player.id, payout.asset == "coins" ? Asset::Coins : Asset::Money, -payout.amount, "cash-out",
        fmt::format("payout {} ({}{})", id, kind, payout.prize.empty() ? "" : " " + payout.prize),
        call.nowMs);
    platform::log::Info("server - payout {} requested: {} of {} {}", id, kind, payout.amount, payout.asset);
    return call.players.WalletAndTotalCardsPlayed(player.id);
}

nlohmann::json SendContactUsEmail(CallContext& call, const Payload& payload) {
    SupportMessage message;
    message.userId = payload.Text("FBid");
    message.replyAddress = payload.Text("email");
    message.subject = payload.Text("subject");
    message.body = payload.Text("body");
    if (!platform::text::IsEmailAddress(message.replyAddress)) {
        throw FunctionFailure(
            error_type::kInvalidPayload,
            fmt::format("'email' ({}) is not an e-mail address", MaskEmail(message.replyAddress)));
    }
    // Both length limits are inclusive and count characters, so 4000 two-byte letters pass
    // although they take 8000 bytes.
    const size_t characters = Characters(message.body);
    if (characters > kMaxSupportBodyCharacters) {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("'body' has {} characters; a message may have at most {}",
                                          characters, kMaxSupportBodyCharacters));
    }
    if (Characters(message.subject) > 200) {
        throw FunctionFailure(error_type::kInvalidPayload, "'subject' may have at most 200 characters");
    }
    message.createdAt = call.nowMs;
    SupportStore(call.sql).Add(message);
    platform::log::Info("server - support message from {}", MaskId(message.userId));
    return nlohmann::json::object();
}

}  // namespace

void RegisterCashOutFunctions(FunctionTable& table) {
    table["Korvane-dev-CashOut"] = {CashOut};
    table["SendContactUsEmail"] = {SendContactUsEmail};
}

}  // namespace server
