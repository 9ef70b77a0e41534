#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/CloudCredentials.h"
#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

namespace platform::cloud {

// What the identity pool said when it refused, or why no answer came (`type` empty, status 0).
struct IdentityPoolError {
    int status = 0;
    // "ResourceNotFoundException", "TooManyRequestsException", ...
    std::string type;
    std::string message;
    // The answer's Date, for a caller whose clock is off.
    std::optional<std::chrono::system_clock::time_point> serverTime;

    // "HTTP 400: NotAuthorizedException: Invalid login token", or the transport's failure.
    std::string Describe() const;
};

// Temporary keys for an identity, and the time the answer was sent.
struct IssuedCredentials {
    std::string identityId;
    CloudAccessKeys keys;
    std::optional<std::chrono::system_clock::time_point> serverTime;
};

// The identity pool's two public operations over its JSON 1.1 protocol: POST to the endpoint's root
// with the operation in X-Amz-Target, unsigned. Completions run on the main thread in a later frame;
// those of requests still under way when the client is destroyed are dropped.
class IdentityPoolClient {
  public:
    using Logins = std::map<std::string, std::string, std::less<>>;
    using IdDone = std::function<void(Result<std::string, IdentityPoolError> identityId)>;
    using CredentialsDone = std::function<void(Result<IssuedCredentials, IdentityPoolError> credentials)>;

    static constexpr const char* kContentType = "application/x-amz-json-1.1";
    static constexpr const char* kTargetPrefix = "AWSCognitoIdentityService.";

    IdentityPoolClient(net::HttpClient& http, std::string endpoint,
                       std::chrono::milliseconds timeout = net::HttpRequest::kDefaultTimeout);

    void GetId(const std::string& identityPoolId, const Logins& logins, IdDone done);
    // Logins are left out when there are none, as a guest identity asks.
    void GetCredentialsForIdentity(const std::string& identityId, const Logins& logins, CredentialsDone done);

    net::HttpRequest BuildRequest(std::string_view operation, std::string body) const;
    // The error of an answer that is not a success: the type from x-amzn-ErrorType, else "__type",
    // else "code"/"Code", cut at ':' and after the last '#'; the message from "message" or "Message".
    static IdentityPoolError ReadError(const net::HttpResponse& response);
    static Result<std::string, IdentityPoolError> ReadIdentityId(const net::HttpResponse& response);
    // "Expiration" is a number of seconds, often in exponent form (1.659377625E9).
    static Result<IssuedCredentials, IdentityPoolError> ReadCredentials(const net::HttpResponse& response);
    // An HTTP date (IMF-fixdate); none when it does not read as one.
    static std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

  private:
    net::HttpClient& http_;
    std::string endpoint_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::cloud
