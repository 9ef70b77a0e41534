/*
 * Stands in for the cloud service by computing answers from registered handlers. Invoke picks the
 * result at once, records the request, and then either queues the pair of completion and result or
 * posts it to the main thread. Holding therefore delays only delivery, not the handler's work.
 * Held and immediate answers both leave through Deliver, which drops them if this object is gone
 * by the time the task runs.
 */
#include "platform/cloud/ScriptedCloudFunctions.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::cloud {

ScriptedCloudFunctions::ScriptedCloudFunctions(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

void ScriptedCloudFunctions::Handle(std::string functionName, Handler handler) {
    handlers_.insert_or_assign(std::move(functionName), std::move(handler));
}

void ScriptedCloudFunctions::Answer(std::string functionName, std::string payload) {
    // The handler keeps its own copy of the payload and copies it for each call, so it can answer
    // repeatedly.
    Handle(std::move(functionName),
           [payload = std::move(payload)](const CloudInvokeRequest&) { return Ok(payload); });
}

CloudInvokeResult ScriptedCloudFunctions::Ok(std::string payload) {
    return CloudInvokeAnswer{.payload = std::move(payload), .functionError = {}};
}

CloudInvokeResult ScriptedCloudFunctions::FunctionError(std::string_view errorMessage) {
    const nlohmann::json error = {{"errorMessage", errorMessage}, {"errorType", "Error"}};
    return CloudInvokeAnswer{.payload = error.dump(), .functionError = "Unhandled"};
}

CloudInvokeResult ScriptedCloudFunctions::NetworkFailure(std::string_view cause) {
    return Error{fmt::format("{}{}", kNetworkErrorPrefix, cause)};
}

std::size_t ScriptedCloudFunctions::ReleaseHeld() {
    // The list is emptied before posting, so HeldCount is zero from here on. Moving from the
    // elements leaves the vector's length intact, so held.size() below is still the number
    // released.
    std::vector<Pending> held = std::exchange(held_, {});
    for (Pending& pending : held) {
        Deliver(std::move(pending));
    }
    return held.size();
}

std::vector<std::string> ScriptedCloudFunctions::PayloadsOf(std::string_view functionName) const {
    std::vector<std::string> payloads;
    for (const CloudInvokeRequest& call : calls_) {
        if (call.functionName == functionName) {
            payloads.push_back(call.payload);
        }
    }
    return payloads;
}

std::size_t ScriptedCloudFunctions::CallCount(std::string_view functionName) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(),
                      [&](const CloudInvokeRequest& call) { return call.functionName == functionName; }));
}

void ScriptedCloudFunctions::Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) {
    // This result stands if the backend is down; otherwise one of the branches below replaces it.
    CloudInvokeResult result = NetworkFailure("connection refused by the scripted backend");
    if (!down_) {
        if (auto handler = handlers_.find(request.functionName); handler != handlers_.end()) {
            result = handler->second(request);
        } else {
            result = NetworkFailure(fmt::format(
                "HTTP 404 Not Found: ResourceNotFoundException: no function named {}", request.functionName));
        }
    }
    // Recorded after the handler has read the request, since the move empties it. A handler that
    // inspects Calls() does not yet find its own call there.
    calls_.push_back(std::move(request));
    Pending pending{std::move(completion), std::move(result)};
    if (holding_) {
        held_.push_back(std::move(pending));
    } else {
        Deliver(std::move(pending));
    }
}

void ScriptedCloudFunctions::Deliver(Pending pending) {
    // The weak handle is captured instead of this, so a task left in the queue does not keep this
    // object alive or touch it.
    mainThread_.Post([alive = std::weak_ptr<int>(alive_), pending = std::move(pending)]() mutable {
        if (!alive.expired() && pending.completion) {
            pending.completion(std::move(pending.result));
        }
    });
}

}  // namespace platform::cloud
