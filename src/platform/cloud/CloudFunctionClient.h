#pragma once

#include <functional>
#include <string_view>

#include "platform/cloud/CloudInvokeAnswer.h"
#include "platform/cloud/CloudInvokeRequest.h"
#include "platform/core/Result.h"

namespace platform::cloud {

// Either the function's answer or, when no answer came (refused connection, timeout, a status that
// carries no function payload), an error whose message starts with "network error: " and names the
// cause.
using CloudInvokeResult = Result<CloudInvokeAnswer>;
using CloudInvokeCompletion = std::function<void(CloudInvokeResult result)>;

// Invokes cloud functions by name, request and response. Invoke is called on the main thread and
// returns at once; the completion runs exactly once, on the main thread in a later frame, never inside
// Invoke, unless the client is destroyed first. Invocations may overlap without limit.
class CloudFunctionClient {
  public:
    static constexpr const char* kNetworkErrorPrefix = "network error: ";
    static constexpr const char* kThrottledPrefix = "network error: HTTP 429";

    // The service refused the call as one too many (429 TooManyRequestsException): nothing ran, and
    // the same call may go again after a while.
    static bool IsThrottled(std::string_view error) { return error.starts_with(kThrottledPrefix); }

    CloudFunctionClient() = default;
    CloudFunctionClient(const CloudFunctionClient&) = delete;
    CloudFunctionClient& operator=(const CloudFunctionClient&) = delete;
    virtual ~CloudFunctionClient() = default;

    virtual void Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) = 0;
};

}  // namespace platform::cloud
