#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ServerSettings.h"
#include "server/http/TokenBuckets.h"

namespace server {

// The function calls one caller and one client address may make, each a token bucket at the rates
// of the settings' "server.callLimits". A call over either is answered as the function service
// answers throttling: 429 TooManyRequestsException with Retry-After, before its function runs.
class CallLimits {
  public:
    using Clock = TokenBuckets::Clock;
    explicit CallLimits(const ServerSettings& settings);

    // Zero when the address may call now, else the wait; counted before the body is read.
    std::optional<Clock::duration> TakeAddress(const httplib::Request& request, Clock::time_point now);
    // Whom a call counts against: the identity that signed it, which a caller cannot make up afresh
    // per call, or for an unsigned call the player its payload names (PayloadPlayer).
    std::optional<Clock::duration> TakeCaller(const std::string& caller, Clock::time_point now);

    // The function service's throttling answer.
    static void Refuse(httplib::Response& response, Clock::duration wait);
    // "FBid", "UID" or "guestID" of the payload, as the functions read the player.
    static std::string PayloadPlayer(const httplib::Request& request, const nlohmann::json& payload);

  private:
    TokenBuckets callers_;
    TokenBuckets addresses_;
};

}  // namespace server
