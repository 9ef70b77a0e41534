#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/CloudFunctionClient.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::cloud {

// The backend for tests of game code: each function name has a handler that computes the answer, and
// every invocation is recorded with its payload text. Answers travel through the MainThreadQueue like
// real ones, so they arrive in a later frame. A function with no handler fails like a missing
// function ("network error: ... no function named X"); while the backend is down every invocation
// fails with a refused connection.
class ScriptedCloudFunctions final : public CloudFunctionClient {
  public:
    using Handler = std::function<CloudInvokeResult(const CloudInvokeRequest& request)>;

    explicit ScriptedCloudFunctions(MainThreadQueue& mainThread);
    ScriptedCloudFunctions(const ScriptedCloudFunctions&) = delete;
    ScriptedCloudFunctions& operator=(const ScriptedCloudFunctions&) = delete;

    // Replaces an earlier handler of that function.
    void Handle(std::string functionName, Handler handler);
    // A handler that always gives this answer.
    void Answer(std::string functionName, std::string payload);

    // Answers of a function that ran: plain, or its error object.
    static CloudInvokeResult Ok(std::string payload);
    static CloudInvokeResult FunctionError(std::string_view errorMessage);
    // No answer came.
    static CloudInvokeResult NetworkFailure(std::string_view cause);

    // While down, no handler runs and every call fails with a refused connection (calls are still
    // recorded).
    void SetDown(bool down) { down_ = down; }
    // While holding, answers wait until ReleaseHeld, which posts them in call order.
    void SetHolding(bool holding) { holding_ = holding; }
    std::size_t ReleaseHeld();
    std::size_t HeldCount() const { return held_.size(); }

    const std::vector<CloudInvokeRequest>& Calls() const { return calls_; }
    // Payload texts of every call to the function, in order.
    std::vector<std::string> PayloadsOf(std::string_view functionName) const;
    std::size_t CallCount(std::string_view functionName) const;
    void ClearCalls() { calls_.clear(); }

    void Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) override;

  private:
    struct Pending {
        CloudInvokeCompletion completion;
        CloudInvokeResult result;
    };

    void Deliver(Pending pending);

    MainThreadQueue& mainThread_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::vector<CloudInvokeRequest> calls_;
    std::vector<Pending> held_;
    bool down_ = false;
    bool holding_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::cloud
