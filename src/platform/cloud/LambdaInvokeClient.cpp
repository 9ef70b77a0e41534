#include "platform/cloud/LambdaInvokeClient.h"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/text/Base64.h"
#include "platform/text/Utf8.h"

namespace platform::cloud {

namespace {

// Counted in bytes of the raw body, before decoding.
constexpr size_t kBodyExcerptLength = 200;

std::string NetworkError(std::string_view cause) {
    return fmt::format("{}{}", CloudFunctionClient::kNetworkErrorPrefix, cause);
}

// The service's error code travels in a header; some answers repeat it in the body as "__type",
// sometimes behind a namespace ("com.amazon...#ResourceNotFoundException"), and the header may carry
// a documentation address after a colon.
std::string ErrorType(const net::HttpResponse& response, const nlohmann::json* body) {
    std::string type;
    // The header wins whenever it is present, even if empty; the body is consulted only without
    // it. The is_string test keeps get<std::string> from throwing on a "__type" of another kind.
    if (auto header = response.headers.Get("x-amzn-ErrorType")) {
        type = *header;
    } else if (body && body->contains("__type") && (*body)["__type"].is_string()) {
        type = (*body)["__type"].get<std::string>();
        if (auto hash = type.rfind('#'); hash != std::string::npos) {
            type.erase(0, hash + 1);
        }
    }
    // Applies to both sources: "ResourceNotFoundException:..." becomes
    // "ResourceNotFoundException".
    if (auto colon = type.find(':'); colon != std::string::npos) {
        type.erase(colon);
    }
    return type;
}

// Either spelling occurs.
std::string ErrorMessage(const nlohmann::json* body) {
    if (!body) {
        return {};
    }
    for (const char* name : {"Message", "message"}) {
        if (auto found = body->find(name); found != body->end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return {};
}

// Builds one line from the status, the error type and the message, leaving out whatever is absent.
// Status 404 with reason "Not Found", type "ResourceNotFoundException" and message "no such
// function" gives "HTTP 404 Not Found: ResourceNotFoundException: no such function".
std::string DescribeStatus(const net::HttpResponse& response) {
    std::string_view words = response.reason.empty() ? net::StandardReasonPhrase(response.statusCode)
                                                     : std::string_view(response.reason);
    std::string description = words.empty() ? fmt::format("HTTP {}", response.statusCode)
                                            : fmt::format("HTTP {} {}", response.statusCode, words);
    // With exceptions turned off, a body that is not JSON yields a discarded value, which is not
    // an object, so body becomes null. Arrays and bare strings end up null too, which lets the
    // helpers look up keys without checking the kind. The pointer refers to parsed, which must
    // stay alive while it is used.
    const nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
    const nlohmann::json* body = parsed.is_object() ? &parsed : nullptr;
    const std::string type = ErrorType(response, body);
    const std::string message = ErrorMessage(body);
    if (!type.empty()) {
        description += ": " + type;
    }
    if (!message.empty()) {
        description += ": " + message;
    }
    if (type.empty() && message.empty() && !response.body.empty()) {
        // Not the service speaking (a proxy, a web server's page): a little of what it said helps.
        description += ": " + text::DecodeUtf8(std::string_view(response.body).substr(0, kBodyExcerptLength));
    }
    return description;
}

}  // namespace

LambdaInvokeClient::LambdaInvokeClient(net::HttpClient& http, MainThreadQueue& mainThread,
                                       std::string endpoint, std::shared_ptr<RequestSigner> signer,
                                       std::chrono::milliseconds timeout)
    : http_(http),
      mainThread_(mainThread),
      endpoint_(std::move(endpoint)),
      signer_(signer ? std::move(signer) : std::make_shared<UnsignedRequests>()),
      timeout_(timeout) {}

std::string LambdaInvokeClient::EncodeComponent(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        // Plain char may be signed; the cast keeps bytes above 0x7F positive, so "é" in UTF-8
        // becomes "%C3%A9" with exactly two hex digits per byte.
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                                byte == '~';
        if (unreserved) {
            encoded.push_back(character);
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

std::string LambdaInvokeClient::InvocationUrl(std::string_view endpoint, std::string_view functionName,
                                              std::string_view qualifier) {
    // The path below brings its own slash, so trailing ones are dropped to avoid a doubled
    // separator. With name "a:b" and qualifier "live", the URL ends in
    // "/functions/a%3Ab/invocations?Qualifier=live".
    while (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.remove_suffix(1);
    }
    std::string url =
        fmt::format("{}/2015-03-31/functions/{}/invocations", endpoint, EncodeComponent(functionName));
    if (!qualifier.empty()) {
        url += "?Qualifier=" + EncodeComponent(qualifier);
    }
    return url;
}

net::HttpRequest LambdaInvokeClient::BuildRequest(const CloudInvokeRequest& request) const {
    net::HttpRequest http =
        net::HttpRequest::Post(InvocationUrl(endpoint_, request.functionName, request.qualifier),
                               request.payload, "application/json");
    http.headers.Set("X-Amz-Invocation-Type", "RequestResponse");
    if (!request.clientContext.empty()) {
        http.headers.Set(kClientContextHeader, text::EncodeBase64(request.clientContext));
    }
    http.timeout = timeout_;
    return http;
}

CloudInvokeResult LambdaInvokeClient::Interpret(const net::HttpResponse& response) {
    // Tested before the status, because without an answer the cause is in transportError.
    if (!response.Answered()) {
        return Error{NetworkError(response.transportError)};
    }
    // Other 2xx statuses count as failures too. A function that failed arrives with 200 and passes
    // as a successful result, so callers must also look at functionError, which is empty when the
    // header is absent.
    if (response.statusCode != 200) {
        return Error{NetworkError(DescribeStatus(response))};
    }
    return CloudInvokeAnswer{.payload = text::DecodeUtf8(response.body),
                             .functionError = response.headers.Get("X-Amz-Function-Error").value_or("")};
}

void LambdaInvokeClient::Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) {
    SignAndSend(std::move(request), std::move(completion), true);
}

void LambdaInvokeClient::SignAndSend(CloudInvokeRequest request, CloudInvokeCompletion completion,
                                     bool mayRecover) {
    std::weak_ptr<const void> alive = alive_;
    const std::string functionName = request.functionName;
    net::HttpRequest unsignedRequest = BuildRequest(request);
    // Signing may finish inside this call; the signed request goes out from here all the same, but a
    // failure is posted so that the caller never hears back before Invoke returns.
    signer_->Sign(
        std::move(unsignedRequest),
        [this, alive, functionName, mayRecover, request = std::move(request),
         completion = std::move(completion)](Result<net::HttpRequest> signedRequest) mutable {
            if (alive.expired()) {
                return;
            }
            if (!signedRequest) {
                std::string error =
                    NetworkError("could not sign the request: " + signedRequest.error().message);
                log::Error("cloud: {} not sent: {}", functionName, error);
                mainThread_.Post([alive, completion = std::move(completion), error = std::move(error)] {
                    if (!alive.expired() && completion) {
                        completion(Error{error});
                    }
                });
                return;
            }
            http_.Send(std::move(signedRequest).value(), alive,
                       [this, alive, functionName, mayRecover, request = std::move(request),
                        completion = std::move(completion)](net::HttpResponse response) mutable {
                           if (mayRecover && response.Answered() && response.statusCode == 403 &&
                               !alive.expired() && signer_->Recover(response)) {
                               SignAndSend(std::move(request), std::move(completion), false);
                               return;
                           }
                           CloudInvokeResult result = Interpret(response);
                           if (!result) {
                               log::Debug("cloud: {} failed: {}", functionName, result.error().message);
                           }
                           if (completion) {
                               completion(std::move(result));
                           }
                       });
        });
}

}  // namespace platform::cloud
