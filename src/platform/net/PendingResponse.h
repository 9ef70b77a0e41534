#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform::net {

// A request whose answer a routine waits for:
//
//     PendingResponse answer(http, HttpRequest::Get(address), *this);
//     co_await answer.Arrival();
//     const HttpResponse& response = answer.response();
//
// The request is sent on behalf of `owner`, so once the owner is destroyed the answer is dropped unseen
// (the owner's routines end with it). Without a client the answer is at once a transport failure
// saying `withoutClient`, and the routine goes on as after any failed request.
class PendingResponse {
  public:
    PendingResponse(HttpClient* client, HttpRequest request, const EngineObject& owner,
                    std::string_view withoutClient = "no HTTP client is set");

    bool arrived() const { return answer_->has_value(); }

    // The wait until the answer is there. It holds a plain pointer, so it may be written straight into
    // the co_await expression (see WaitUntil).
    auto Arrival() const {
        return WaitUntil([answer = answer_.get()] { return answer->has_value(); });
    }

    // Only once arrived.
    const HttpResponse& response() const { return **answer_; }

  private:
    // Shared with the completion, which may outlive a routine that is stopped while it waits.
    std::shared_ptr<std::optional<HttpResponse>> answer_ = std::make_shared<std::optional<HttpResponse>>();
};

}  // namespace platform::net
