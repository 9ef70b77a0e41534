#pragma once

#include <string>
#include <string_view>

namespace platform::log {

// Log lines carry no identifier or address in the clear: enough is kept to tell two players apart
// in one log ("ab…yz" and its length), not enough to reach the person. The client and the
// development backend mask alike, so that their logs can be read side by side.
std::string MaskId(std::string_view id);
// "jane.doe@example.com" becomes "j…@e…" (never the full local part or domain).
std::string MaskEmail(std::string_view email);
// Free text with every e-mail address in it (a word with something on both sides of an '@') masked.
std::string MaskEmails(std::string_view text);
// A JSON payload or answer as it may be logged: the values of the members that name a player or a
// device ("UID", "FBid", "DBID", "guestID", "IDFA", "user_id", "userId", and the referral code's
// "RefererUID" and "RefereeUID") masked as ids, and every
// text that holds an e-mail address masked as one, at any depth. Text that is not JSON is logged
// only as its length, since nothing tells where an id may sit in it.
std::string MaskPayload(std::string_view json);

}  // namespace platform::log
