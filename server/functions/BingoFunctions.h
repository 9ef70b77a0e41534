#pragma once

#include "server/functions/CallContext.h"

namespace server {

// The bingo chest promotion, dealt and run here ("Korvane-live-BingoChests"): per player a cycle of
// doors, each holding an item, tokens, money or nothing, drawn from the settings' odds when the cycle
// is dealt and shown only once opened.
// - The daily calendar: door n belongs to day n of the cycle. Today's door opens for free; a past
//   door that was missed opens after a watched ad counted that day ("Korvane-incrementAdsWatched"
//   "adsWatched", one ad per door); later doors are locked. A new cycle starts the day after the
//   last.
// - The unlimited calendar (a share of the players, by the settings): doors are not tied to days; a
//   free chest every freeChestHours, others after a watched ad; a new cycle once every door is open.
// A door opens once; its tokens or money are paid with a ledger entry, and a cycle's final prize once,
// when its last door opens. The payloads: {"promo", "idfa"} fetches the state, {"promo", "index"}
// opens a door, {"promo", "hasBeenNotified": true} records that the final prize was shown. Every
// answer is {"promoState", "wallet"}. "Korvane-live-BingoChestsDeleteState" forgets the player's
// state, so the next fetch deals anew.
void RegisterBingoFunctions(FunctionTable& table);

}  // namespace server
