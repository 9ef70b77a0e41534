#include "server/http/CallLimits.h"

#include <cmath>

#include "server/http/LambdaProtocol.h"

namespace server {
namespace {

TokenBuckets::Rate RateOf(const ServerSettings::CallRate& rate) {
    return {.perSecond = rate.perSecond, .burst = rate.burst};
}

std::optional<TokenBuckets::Clock::duration> Refused(TokenBuckets::Clock::duration wait) {
    if (wait == TokenBuckets::Clock::duration::zero()) {
        return std::nullopt;
    }
    return wait;
}

}  // namespace

CallLimits::CallLimits(const ServerSettings& settings)
    : callers_(RateOf(settings.playerCalls)), addresses_(RateOf(settings.addressCalls)) {}

std::optional<CallLimits::Clock::duration> CallLimits::TakeAddress(const httplib::Request& request,
                                                                   Clock::time_point now) {
    return Refused(addresses_.Take(request.remote_addr, now));
}

std::optional<CallLimits::Clock::duration> CallLimits::TakeCaller(const std::string& caller,
                                                                  Clock::time_point now) {
    if (callers_.Unlimited()) {
        return std::nullopt;
    }
    // A call naming nobody is counted with every other such call: its function refuses it anyway.
    return Refused(callers_.Take(caller, now));
}

void CallLimits::Refuse(httplib::Response& response, Clock::duration wait) {
    const auto seconds = static_cast<long long>(std::ceil(std::chrono::duration<double>(wait).count()));
    lambda::SetServiceError(response, 429, "TooManyRequestsException", "Rate Exceeded.");
    // The service names why in the body beside the message.
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object()) {
        body["Reason"] = "CallerRateLimitExceeded";
        response.set_content(body.dump(), "application/json");
    }
    response.set_header("Retry-After", std::to_string(std::max(1LL, seconds)));
}

std::string CallLimits::PayloadPlayer(const httplib::Request&, const nlohmann::json& payload) {
    if (payload.is_object()) {
        for (const char* field : {"FBid", "UID", "guestID"}) {
            const auto found = payload.find(field);
            if (found != payload.end() && found->is_string()) {
                return found->get<std::string>();
            }
        }
    }
    return {};
}

}  // namespace server
