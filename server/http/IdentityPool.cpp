#include "server/http/IdentityPool.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <regex>

#include <fmt/format.h>

#include "platform/device/Guid.h"
#include "server/LogMask.h"
#include "server/http/TokenCrypto.h"

namespace server {

namespace {

using platform::cloud::SignatureV4;
using TimePoint = std::chrono::system_clock::time_point;

constexpr const char* kBadSignature =
    "The request signature we calculated does not match the signature you provided. Check your AWS "
    "Secret Access Key and signing method. Consult the service documentation for details.";
constexpr const char* kInvalidToken = "The security token included in the request is invalid.";
constexpr const char* kExpiredToken = "The security token included in the request is expired";
constexpr const char* kLoginsDoNotMatch =
    "Logins don't match. Please include at least one valid login for this identity or identity pool.";

IdentityPool::Reply ErrorReply(int status, std::string_view type, std::string_view message) {
    return {status, nlohmann::json{{"__type", type}, {"message", message}}.dump(), std::string(type)};
}

IdentityPool::Refusal Refuse(std::string type, std::string message) {
    return {403, std::move(type), std::move(message)};
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::string FormatAmzDate(TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::optional<TimePoint> ParseAmzDate(std::string_view text) {
    if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') {
        return std::nullopt;
    }
    const auto number = [&](size_t from, size_t length) -> int {
        int value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(4, 2) - 1;
    parts.tm_mday = number(6, 2);
    parts.tm_hour = number(9, 2);
    parts.tm_min = number(11, 2);
    parts.tm_sec = number(13, 2);
    if (parts.tm_year < 0 || parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 ||
        parts.tm_mday > 31 || parts.tm_hour < 0 || parts.tm_hour > 23 || parts.tm_min < 0 ||
        parts.tm_min > 59 || parts.tm_sec < 0 || parts.tm_sec > 60) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(timegm(&parts));
}

// "AWS4-HMAC-SHA256 Credential=..., SignedHeaders=..., Signature=...": the three parts by name.
std::map<std::string, std::string> AuthorizationParts(std::string_view header) {
    std::map<std::string, std::string> parts;
    size_t position = 0;
    while (position < header.size()) {
        size_t end = header.find(',', position);
        if (end == std::string_view::npos) {
            end = header.size();
        }
        std::string_view part = header.substr(position, end - position);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        if (const size_t equals = part.find('='); equals != std::string_view::npos) {
            parts.emplace(std::string(part.substr(0, equals)), std::string(part.substr(equals + 1)));
        }
        position = end + 1;
    }
    return parts;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t position = 0;
    while (true) {
        const size_t end = text.find(separator, position);
        pieces.emplace_back(
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
        if (end == std::string_view::npos) {
            return pieces;
        }
        position = end + 1;
    }
}

bool IsPoolId(const std::string& id) {
    static const std::regex kPattern(R"([\w-]+:[0-9a-f-]+)");
    return !id.empty() && id.size() <= 55 && std::regex_match(id, kPattern);
}

// The seconds as the service writes them, in exponent form.
std::string ExpirationText(TimePoint expiration) {
    const double seconds = std::chrono::duration<double>(expiration.time_since_epoch()).count();
    return fmt::format("{:.9f}E9", seconds / 1e9);
}

}  // namespace

IdentityPool::IdentityPool(Clock clock, std::chrono::seconds credentialsTtl, TokenCheck checkToken,
                           size_t maxIdentities)
    : clock_(std::move(clock)),
      credentialsTtl_(credentialsTtl),
      checkToken_(std::move(checkToken)),
      maxIdentities_(maxIdentities) {}

// ---- the pool's operations

IdentityPool::Reply IdentityPool::Serve(std::string_view target, std::string_view body) {
    const std::string_view prefix = kTargetPrefix;
    if (!target.starts_with(prefix)) {
        return ErrorReply(400, "UnknownOperationException",
                          target.empty() ? "the X-Amz-Target header is missing"
                                         : fmt::format("X-Amz-Target '{}' names no operation of this service",
                                                       target.substr(0, 128)));
    }
    const std::string_view operation = target.substr(prefix.size());
    const auto request = nlohmann::json::parse(body.empty() ? std::string_view("{}") : body, nullptr, false);
    if (!request.is_object()) {
        return ErrorReply(400, "SerializationException", "the body must be a JSON object");
    }
    if (operation == "GetId") {
        return GetId(request);
    }
    if (operation == "GetCredentialsForIdentity") {
        return GetCredentialsForIdentity(request);
    }
    return ErrorReply(400, "UnknownOperationException",
                      fmt::format("the operation '{}' is not served here; GetId and "
                                  "GetCredentialsForIdentity are",
                                  operation.substr(0, 128)));
}

platform::Result<std::vector<std::string>, IdentityPool::Reply> IdentityPool::CheckLogins(
    const nlohmann::json& request) {
    std::vector<std::string> users;
    const auto logins = request.find("Logins");
    if (logins == request.end() || logins->is_null()) {
        return users;
    }
    if (!logins->is_object() || logins->size() > 10) {
        return ErrorReply(400, "InvalidParameterException",
                          "Logins must be a map of at most 10 provider names to tokens");
    }
    for (const auto& [provider, token] : logins->items()) {
        if (provider != kFacebookProvider) {
            return ErrorReply(400, "InvalidParameterException",
                              fmt::format("the pool takes logins of {} only", kFacebookProvider));
        }
        if (!token.is_string() || token.get_ref<const std::string&>().empty()) {
            return ErrorReply(400, "InvalidParameterException", "a login token must be non-empty text");
        }
        auto user = checkToken_(token.get_ref<const std::string&>());
        if (!user) {
            return ErrorReply(500, "InternalErrorException", user.error().message);
        }
        if (!*user) {
            return ErrorReply(400, "NotAuthorizedException", "Invalid login token. The token is not valid.");
        }
        users.push_back(**user);
    }
    return users;
}

IdentityPool::Reply IdentityPool::GetId(const nlohmann::json& request) {
    const auto pool = request.find("IdentityPoolId");
    if (pool == request.end() || !pool->is_string() || !IsPoolId(pool->get<std::string>())) {
        return ErrorReply(400, "InvalidParameterException",
                          "IdentityPoolId must be REGION:GUID (1-55 characters)");
    }
    const std::string poolId = pool->get<std::string>();
    auto users = CheckLogins(request);
    if (!users) {
        return users.error();
    }
    std::lock_guard lock(mutex_);
    for (const auto& user : *users) {
        if (auto known = identityOfSocialUser_.find(user); known != identityOfSocialUser_.end()) {
            return {200, nlohmann::json{{"IdentityId", known->second}}.dump(), {}};
        }
    }
    if (!MakeRoomForIdentity()) {
        return ErrorReply(400, "LimitExceededException", "the pool holds as many identities as it can");
    }
    Identity identity;
    identity.region = poolId.substr(0, poolId.find(':'));
    const std::string identityId = identity.region + ":" + platform::device::Guid::NewRandom().ToString();
    if (!users->empty()) {
        identity.authenticated = true;
        identity.player = users->front();
        identity.socialUsers.insert(users->begin(), users->end());
        for (const auto& user : *users) {
            identityOfSocialUser_.emplace(user, identityId);
        }
    }
    identities_.emplace(identityId, std::move(identity));
    return {200, nlohmann::json{{"IdentityId", identityId}}.dump(), {}};
}

IdentityPool::Reply IdentityPool::GetCredentialsForIdentity(const nlohmann::json& request) {
    const auto id = request.find("IdentityId");
    if (id == request.end() || !id->is_string() || !IsPoolId(id->get<std::string>())) {
        return ErrorReply(400, "InvalidParameterException",
                          "IdentityId must be REGION:GUID (1-55 characters)");
    }
    const std::string identityId = id->get<std::string>();
    auto users = CheckLogins(request);
    if (!users) {
        return users.error();
    }
    std::lock_guard lock(mutex_);
    const auto found = identities_.find(identityId);
    if (found == identities_.end()) {
        return ErrorReply(400, "ResourceNotFoundException",
                          fmt::format("Identity '{}' not found.", identityId));
    }
    Identity& identity = found->second;
    if (identity.authenticated && users->empty()) {
        return ErrorReply(400, "NotAuthorizedException", kLoginsDoNotMatch);
    }
    if (!users->empty()) {
        // A social identity needs one of its own logins; a guest identity shown a login is linked to it,
        // which lets its player move to the social account.
        const bool guest = !identity.authenticated;
        const bool matches = std::any_of(users->begin(), users->end(), [&](const std::string& user) {
            return identity.socialUsers.contains(user);
        });
        if (!guest && !matches) {
            return ErrorReply(400, "NotAuthorizedException", kLoginsDoNotMatch);
        }
        identity.authenticated = true;
        for (const auto& user : *users) {
            identity.socialUsers.insert(user);
            identityOfSocialUser_.emplace(user, identityId);
        }
    }
    auto keys = IssueKeys(identityId, identity);
    if (!keys) {
        return keys.error();
    }
    return {200, std::move(keys).value(), {}};
}

platform::Result<std::string, IdentityPool::Reply> IdentityPool::IssueKeys(const std::string& identityId,
                                                                           const Identity& identity) {
    const TimePoint now = clock_();
    DropExpiredKeys(now);
    auto keyId = RandomUrlSafeText(12);
    auto secret = RandomUrlSafeText(30);
    auto token = RandomUrlSafeText(96);
    if (!keyId || !secret || !token) {
        return ErrorReply(500, "InternalErrorException", "the random source failed");
    }
    std::string accessKeyId = "ASIA" + *keyId;
    std::transform(accessKeyId.begin(), accessKeyId.end(), accessKeyId.begin(), [](unsigned char c) {
        return std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 'X';
    });
    // The oldest keys of the identity go first once it holds its share.
    std::vector<std::map<std::string, Keys, std::less<>>::iterator> held;
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        if (it->second.identityId == identityId) {
            held.push_back(it);
        }
    }
    std::sort(held.begin(), held.end(), [](const auto& left, const auto& right) {
        return left->second.expiration < right->second.expiration;
    });
    for (size_t i = 0; i + kMaxKeysPerIdentity <= held.size(); ++i) {
        keys_.erase(held[i]);
    }
    Keys keys{identityId, identity.region, *secret, *token, now + credentialsTtl_};
    constexpr const char* kPlaceholder = "@expiration@";
    std::string body = nlohmann::json{
        {"IdentityId", identityId},
        {"Credentials",
         {{"AccessKeyId", accessKeyId},
          {"SecretKey", keys.secretKey},
          {"SessionToken", keys.sessionToken},
          {"Expiration",
           kPlaceholder}}}}.dump();
    const std::string quoted = fmt::format("\"{}\"", kPlaceholder);
    body.replace(body.find(quoted), quoted.size(), ExpirationText(keys.expiration));
    keys_.emplace(accessKeyId, std::move(keys));
    return body;
}

bool IdentityPool::MakeRoomForIdentity() {
    if (identities_.size() < maxIdentities_) {
        return true;
    }
    DropExpiredKeys(clock_());
    std::set<std::string, std::less<>> withKeys;
    for (const auto& [keyId, keys] : keys_) {
        withKeys.insert(keys.identityId);
    }
    std::erase_if(identities_, [&](const auto& entry) { return !withKeys.contains(entry.first); });
    std::erase_if(identityOfSocialUser_,
                  [&](const auto& entry) { return !identities_.contains(entry.second); });
    return identities_.size() < maxIdentities_;
}

void IdentityPool::DropExpiredKeys(TimePoint now) {
    std::erase_if(keys_, [now](const auto& entry) { return entry.second.expiration <= now; });
}

// ---- checks of an invocation

platform::Result<IdentityPool::Caller, IdentityPool::Refusal> IdentityPool::Verify(
    const SignedRequest& request) {
    const auto header = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& [field, value] : request.headers) {
            if (Lowered(field) == name) {
                return value;
            }
        }
        return std::nullopt;
    };
    const auto authorization = header("authorization");
    if (!authorization) {
        return Refuse("MissingAuthenticationTokenException", "Missing Authentication Token");
    }
    const std::string algorithm = SignatureV4::kAlgorithm;
    if (!authorization->starts_with(algorithm + " ")) {
        return Refuse("IncompleteSignatureException",
                      fmt::format("Authorization header must start with '{}'", algorithm));
    }
    auto parts = AuthorizationParts(std::string_view(*authorization).substr(algorithm.size() + 1));
    for (const char* name : {"Credential", "SignedHeaders", "Signature"}) {
        if (!parts.contains(name)) {
            return Refuse("IncompleteSignatureException",
                          fmt::format("Authorization header requires '{}' parameter.", name));
        }
    }
    const auto credential = Split(parts["Credential"], '/');
    if (credential.size() != 5 || credential[4] != "aws4_request") {
        return Refuse("IncompleteSignatureException",
                      "Credential must be <key>/<yyyymmdd>/<region>/<service>/aws4_request.");
    }
    const auto amzDate = header("x-amz-date");
    const auto sentAt = amzDate ? ParseAmzDate(*amzDate) : std::nullopt;
    if (!sentAt) {
        return Refuse("IncompleteSignatureException",
                      "Authorization header requires existence of a valid 'X-Amz-Date' header.");
    }

    Keys keys;
    std::string player;
    {
        std::lock_guard lock(mutex_);
        const auto found = keys_.find(credential[0]);
        if (found == keys_.end()) {
            return Refuse("UnrecognizedClientException", kInvalidToken);
        }
        keys = found->second;
    }
    const auto token = header("x-amz-security-token");
    if (!token || !SignatureV4::ConstantTimeEquals(*token, keys.sessionToken)) {
        return Refuse("UnrecognizedClientException", kInvalidToken);
    }
    const TimePoint now = clock_();
    if (now >= keys.expiration) {
        return Refuse("ExpiredTokenException", kExpiredToken);
    }
    if (credential[1] != amzDate->substr(0, 8)) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Date in Credential scope does not match YYYYMMDD from ISO-8601 version of "
                                  "date from HTTP: '{}' != '{}', from '{}'.",
                                  credential[1], amzDate->substr(0, 8), *amzDate));
    }
    if (credential[2] != keys.region) {
        return Refuse("InvalidSignatureException", "Credential should be scoped to a valid region.");
    }
    if (credential[3] != kSigningService) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Credential should be scoped to correct service: '{}'.", kSigningService));
    }
    if (*sentAt + kAllowedSkew < now) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Signature expired: {} is now earlier than {} ({} - 5 min.)", *amzDate,
                                  FormatAmzDate(now - kAllowedSkew), FormatAmzDate(now)));
    }
    if (*sentAt - kAllowedSkew > now) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Signature not yet current: {} is still later than {} ({} + 5 min.)",
                                  *amzDate, FormatAmzDate(now + kAllowedSkew), FormatAmzDate(now)));
    }
    const auto signedHeaders = Split(parts["SignedHeaders"], ';');
    const auto isSigned = [&](std::string_view name) {
        return std::find(signedHeaders.begin(), signedHeaders.end(), name) != signedHeaders.end();
    };
    if (!isSigned("host")) {
        return Refuse("InvalidSignatureException",
                      "'Host' or ':authority' must be a 'SignedHeader' in the AWS Authorization.");
    }
    // Every header of the service's own is part of what the caller vouches for.
    for (const auto& [field, value] : request.headers) {
        const std::string name = Lowered(field);
        if (name.starts_with("x-amz-") && !isSigned(name)) {
            return Refuse("InvalidSignatureException",
                          fmt::format("the header '{}' is sent but not signed", name));
        }
    }
    platform::cloud::SigningInput input;
    input.method = request.method;
    const size_t question = request.target.find('?');
    input.path = request.target.substr(0, question);
    input.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    input.headers = request.headers;
    input.body = std::string(request.body);
    const auto expected =
        SignatureV4::Sign(input, signedHeaders, credential[0], keys.secretKey,
                          {.region = credential[2], .service = credential[3], .amzDate = *amzDate});
    if (!SignatureV4::ConstantTimeEquals(expected.signature, parts["Signature"])) {
        return Refuse("InvalidSignatureException", kBadSignature);
    }
    std::lock_guard lock(mutex_);
    const auto identity = identities_.find(keys.identityId);
    if (identity == identities_.end()) {
        return Refuse("UnrecognizedClientException", kInvalidToken);
    }
    return CallerOf(keys.identityId, identity->second);
}

std::vector<std::string> IdentityPool::NamedPlayers(const nlohmann::json& payload) {
    std::vector<std::string> named;
    if (!payload.is_object()) {
        return named;
    }
    const auto add = [&](const nlohmann::json& object) {
        for (const char* field : {"FBid", "UID", "guestID"}) {
            const auto found = object.find(field);
            if (found != object.end() && found->is_string() &&
                !found->get_ref<const std::string&>().empty() &&
                std::find(named.begin(), named.end(), found->get_ref<const std::string&>()) == named.end()) {
                named.push_back(found->get<std::string>());
            }
        }
    };
    add(payload);
    if (const auto events = payload.find("events"); events != payload.end() && events->is_array()) {
        for (const auto& event : *events) {
            if (event.is_object()) {
                add(event);
            }
        }
    }
    return named;
}

platform::Result<IdentityPool::Caller, IdentityPool::Refusal> IdentityPool::Authorize(
    const std::string& identityId, const nlohmann::json& payload, const SocialPlayerCheck& isSocialPlayer) {
    const auto named = NamedPlayers(payload);
    Caller caller;
    {
        std::lock_guard lock(mutex_);
        const auto found = identities_.find(identityId);
        if (found == identities_.end()) {
            return Refuse("UnrecognizedClientException", kInvalidToken);
        }
        caller = CallerOf(identityId, found->second);
    }
    const auto allowed = [&](const std::string& player) {
        return player == caller.player || caller.socialUsers.contains(player);
    };
    for (const auto& player : named) {
        if (allowed(player)) {
            continue;
        }
        if (caller.player.empty() && caller.socialUsers.empty()) {
            // A guest identity's first call names its player; a social account is never reached so.
            auto social = isSocialPlayer(player);
            if (!social) {
                return Refusal{500, "ServiceException", social.error().message};
            }
            if (!*social) {
                std::lock_guard lock(mutex_);
                const auto found = identities_.find(identityId);
                if (found == identities_.end()) {
                    return Refuse("UnrecognizedClientException", kInvalidToken);
                }
                // Another call of the identity may have bound it meanwhile; the first binding stands.
                if (found->second.player.empty()) {
                    found->second.player = player;
                }
                caller.player = found->second.player;
                if (caller.player == player) {
                    continue;
                }
            }
        }
        return Refuse("AccessDeniedException", fmt::format("User: {} is not authorized to act for player {}",
                                                           MaskId(identityId), MaskId(player)));
    }
    return caller;
}

void IdentityPool::MoveBinding(const std::string& identityId, const std::string& player) {
    std::lock_guard lock(mutex_);
    if (auto found = identities_.find(identityId); found != identities_.end()) {
        found->second.player = player;
    }
}

IdentityPool::Caller IdentityPool::CallerOf(const std::string& identityId, const Identity& identity) const {
    return {identityId, identity.player, identity.socialUsers};
}

size_t IdentityPool::IdentityCount() const {
    std::lock_guard lock(mutex_);
    return identities_.size();
}

size_t IdentityPool::KeyCount() const {
    std::lock_guard lock(mutex_);
    return keys_.size();
}

}  // namespace server
