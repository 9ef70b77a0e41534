#pragma once

#include <string>

#include "server/storage/CallRefused.h"

namespace server {

// A backend function refusing its call: the answer becomes the function-error payload
// {"errorMessage": what(), "errorType": type()} and every change the call made is rolled back.
// Thrown from anywhere inside a function (payload readers included) and caught in one place, the
// store that runs the call.
class FunctionFailure : public CallRefused {
  public:
    using CallRefused::CallRefused;
};

// The error types our functions answer with.
namespace error_type {
// The payload is not what the function reads: a missing field, a wrong type, an impossible value.
inline constexpr const char* kInvalidPayload = "InvalidPayload";
// The payload names something the server does not know: a player, a card, a spin.
inline constexpr const char* kNotFound = "NotFound";
// The request is well formed but the game's rules refuse it.
inline constexpr const char* kRefused = "Refused";
// A spin claim that does not match what the server dealt.
inline constexpr const char* kClaimMismatch = "ClaimMismatch";
// Something broke inside the server; the message says what.
inline constexpr const char* kInternal = "InternalError";
}  // namespace error_type

}  // namespace server
