#pragma once

#include "server/functions/CallContext.h"

namespace server {

// Referral codes (a player's code is its own id, FBid):
// - "Korvane-live-redeemCode" ({"RefererUID": the code, "RefereeUID": the redeeming player}) pays the
//   redeeming player the settings' referralRewardTokens once, and leaves the friend a reward to
//   collect; refused for a code that is no player, one's own code, a guest's code (unless the
//   settings' guestCodesRedeemable) and a second redemption. Answers the redeeming player's wallet.
// - "Korvane-checkCodeRedemption" ({"FBid"}): {"HasUsedCode"}.
// - "Korvane-getCodeRedemptions" ({"RefererUID": the player's own id}) collects every reward left for
//   the player's code, pays them in one transaction with the marks that they were collected, and
//   answers the wallet with "UnclaimedRewardCount", the rewards paid now.
// Achievements:
// - "Framework-Achievements" {"command": "get"} lists the settings' achievements with the player's
//   progress, "isComplete" and "isClaimed"; {"command": "claim", "achievementKey"} pays a complete one
//   once and answers the wallet.
// - "Korvane_live_achievementCompleteClaim" ({"FBid", "achievementName"}) pays a link task of the
//   settings once; a repeat answers the wallet and pays nothing.
void RegisterRewardFunctions(FunctionTable& table);

}  // namespace server
