#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cloud/CloudFunctionClient.h"
#include "platform/cloud/RequestSigner.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

namespace platform::cloud {

// Invokes functions over the cloud function service's REST protocol, request and response:
//   POST {endpoint}/2015-03-31/functions/{name}/invocations[?Qualifier={qualifier}]
// An answer with status 200 is the function's result, also when the function failed (the payload is
// then its error object). Anything else reaches the caller as "network error: " and the cause. A
// refusal of the signature that the signer can mend (its clock, its keys) is signed and sent once more.
// The HTTP client, the queue and the signer must outlive this client; answers that arrive after it is
// destroyed are dropped.
class LambdaInvokeClient final : public CloudFunctionClient {
  public:
    static constexpr const char* kClientContextHeader = "X-Amz-Client-Context";
    // The service refuses a longer header, so a caller keeps its context well under it.
    static constexpr size_t kMaxClientContextBytes = 3583;

    LambdaInvokeClient(net::HttpClient& http, MainThreadQueue& mainThread, std::string endpoint,
                       std::shared_ptr<RequestSigner> signer = std::make_shared<UnsignedRequests>(),
                       std::chrono::milliseconds timeout = net::HttpRequest::kDefaultTimeout);

    void Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) override;

    // The request as it leaves before signing.
    net::HttpRequest BuildRequest(const CloudInvokeRequest& request) const;
    static std::string InvocationUrl(std::string_view endpoint, std::string_view functionName,
                                     std::string_view qualifier);
    // Percent-encodes everything but A-Z a-z 0-9 - _ . ~, so a name with ':' or '/' stays one segment.
    static std::string EncodeComponent(std::string_view text);
    // What the caller gets for a response.
    static CloudInvokeResult Interpret(const net::HttpResponse& response);

  private:
    // `mayRecover`: a refusal of the signature may be mended by the signer and the call sent once more.
    void SignAndSend(CloudInvokeRequest request, CloudInvokeCompletion completion, bool mayRecover);

    net::HttpClient& http_;
    MainThreadQueue& mainThread_;
    std::string endpoint_;
    std::shared_ptr<RequestSigner> signer_;
    std::chrono::milliseconds timeout_;
    // Answers hold it weakly: once this client is gone they find nothing to call.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::cloud
