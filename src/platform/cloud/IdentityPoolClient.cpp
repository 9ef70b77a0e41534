#include "platform/cloud/IdentityPoolClient.h"

#include <array>
#include <cmath>
#include <ctime>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/net/HttpRequest.h"

namespace platform::cloud {

namespace {

nlohmann::json ParseObject(std::string_view body) {
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

std::string TextMember(const nlohmann::json& object, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (auto found = object.find(name); found != object.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return {};
}

std::optional<std::chrono::system_clock::time_point> DateOf(const net::HttpResponse& response) {
    const auto header = response.headers.Get("Date");
    return header ? IdentityPoolClient::ParseHttpDate(*header) : std::nullopt;
}

// The start of 2200 in seconds: the system clock's nanoseconds end in 2262, and no answer of the pool
// names a time that far off.
constexpr double kLatestSeconds = 7258118400.0;

IdentityPoolError Malformed(const net::HttpResponse& response, std::string_view what) {
    return {response.statusCode, {}, fmt::format("the identity pool's answer {}", what), DateOf(response)};
}

}  // namespace

std::string IdentityPoolError::Describe() const {
    if (status == 0) {
        return message;
    }
    std::string text = fmt::format("HTTP {}", status);
    if (!type.empty()) {
        text += ": " + type;
    }
    if (!message.empty()) {
        text += ": " + message;
    }
    return text;
}

IdentityPoolClient::IdentityPoolClient(net::HttpClient& http, std::string endpoint,
                                       std::chrono::milliseconds timeout)
    : http_(http), endpoint_(std::move(endpoint)), timeout_(timeout) {}

net::HttpRequest IdentityPoolClient::BuildRequest(std::string_view operation, std::string body) const {
    net::HttpRequest request = net::HttpRequest::Post(endpoint_, std::move(body), kContentType);
    request.headers.Set("X-Amz-Target", std::string(kTargetPrefix) + std::string(operation));
    request.timeout = timeout_;
    return request;
}

void IdentityPoolClient::GetId(const std::string& identityPoolId, const Logins& logins, IdDone done) {
    nlohmann::json body = {{"IdentityPoolId", identityPoolId}};
    if (!logins.empty()) {
        body["Logins"] = logins;
    }
    http_.Send(BuildRequest("GetId", body.dump()), std::weak_ptr<const void>(alive_),
               [done = std::move(done)](net::HttpResponse response) {
                   if (done) {
                       done(ReadIdentityId(response));
                   }
               });
}

void IdentityPoolClient::GetCredentialsForIdentity(const std::string& identityId, const Logins& logins,
                                                   CredentialsDone done) {
    nlohmann::json body = {{"IdentityId", identityId}};
    if (!logins.empty()) {
        body["Logins"] = logins;
    }
    http_.Send(BuildRequest("GetCredentialsForIdentity", body.dump()), std::weak_ptr<const void>(alive_),
               [done = std::move(done)](net::HttpResponse response) {
                   if (done) {
                       done(ReadCredentials(response));
                   }
               });
}

IdentityPoolError IdentityPoolClient::ReadError(const net::HttpResponse& response) {
    if (!response.Answered()) {
        return {0, {}, response.transportError, std::nullopt};
    }
    const nlohmann::json body = ParseObject(response.body);
    std::string type = response.headers.Get("x-amzn-ErrorType").value_or("");
    if (type.empty()) {
        type = TextMember(body, {"__type", "code", "Code"});
    }
    if (const auto colon = type.find(':'); colon != std::string::npos) {
        type.erase(colon);
    }
    if (const auto hash = type.rfind('#'); hash != std::string::npos) {
        type.erase(0, hash + 1);
    }
    return {response.statusCode, std::move(type), TextMember(body, {"message", "Message"}), DateOf(response)};
}

Result<std::string, IdentityPoolError> IdentityPoolClient::ReadIdentityId(const net::HttpResponse& response) {
    if (!response.Answered() || response.statusCode != 200) {
        return ReadError(response);
    }
    std::string id = TextMember(ParseObject(response.body), {"IdentityId"});
    if (id.empty()) {
        return Malformed(response, "holds no IdentityId");
    }
    return id;
}

Result<IssuedCredentials, IdentityPoolError> IdentityPoolClient::ReadCredentials(
    const net::HttpResponse& response) {
    if (!response.Answered() || response.statusCode != 200) {
        return ReadError(response);
    }
    const nlohmann::json body = ParseObject(response.body);
    const auto credentials = body.find("Credentials");
    if (credentials == body.end() || !credentials->is_object()) {
        return Malformed(response, "holds no Credentials");
    }
    IssuedCredentials issued;
    issued.identityId = TextMember(body, {"IdentityId"});
    issued.keys.accessKeyId = TextMember(*credentials, {"AccessKeyId"});
    issued.keys.secretKey = TextMember(*credentials, {"SecretKey"});
    issued.keys.sessionToken = TextMember(*credentials, {"SessionToken"});
    const auto expiration = credentials->find("Expiration");
    if (issued.keys.accessKeyId.empty() || issued.keys.secretKey.empty() ||
        issued.keys.sessionToken.empty() || expiration == credentials->end() || !expiration->is_number() ||
        !std::isfinite(expiration->get<double>())) {
        return Malformed(response, "lacks a key, the secret, the token or the expiry");
    }
    // Read whole, exponent and fraction included.
    const double seconds = expiration->get<double>();
    if (seconds < 0 || seconds > kLatestSeconds) {
        return Malformed(response, "has an expiry out of any clock's range");
    }
    issued.keys.expiration =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
    issued.serverTime = DateOf(response);
    return issued;
}

std::optional<std::chrono::system_clock::time_point> IdentityPoolClient::ParseHttpDate(
    std::string_view text) {
    std::tm parts{};
    const std::string copy(text);
    const char* end = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (end == nullptr || *end != '\0') {
        return std::nullopt;
    }
    const std::time_t seconds = timegm(&parts);
    if (seconds < 0 || static_cast<double>(seconds) > kLatestSeconds) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace platform::cloud
