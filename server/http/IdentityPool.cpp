/*
 * Hands out pool identities and short-lived AWS-style keys, and checks requests signed with those
 * keys. Serve routes a JSON call to GetId, which names an identity, or to
 * GetCredentialsForIdentity, which turns an identity into keys. The keys are stored nowhere:
 * identity ids and session tokens carry MACs made with key_, and the secret is recomputed from the
 * token, so Verify needs no database. Logins and the player bound to an identity are kept in the
 * database, reached through transact_. For an invocation, Verify yields the identity, Permit
 * compares the players named in the payload with its binding, and Bind or MoveBinding writes a
 * binding.
 */
#include "server/http/IdentityPool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <regex>

#include <fmt/format.h>

#include "server/LogMask.h"
#include "server/http/TokenCrypto.h"
#include "server/storage/IdentityStore.h"
#include "server/storage/PlayerStore.h"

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

// The type is given twice: inside the JSON for the client and as the reply's last field, which
// successful replies leave empty.
IdentityPool::Reply ErrorReply(int status, std::string_view type, std::string_view message) {
    return {status, nlohmann::json{{"__type", type}, {"message", message}}.dump(), std::string(type)};
}

IdentityPool::Refusal Refuse(std::string type, std::string message) {
    return {403, std::move(type), std::move(message)};
}

// The character goes through unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 can be.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Writes UTC in the basic ISO form that X-Amz-Date uses, such as "20240102T030405Z", so
// ParseAmzDate can read it back.
std::string FormatAmzDate(TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// Takes exactly the 16 characters of "20240102T030405Z" and reads them as UTC; other lengths,
// separators or non-digits give nullopt.
std::optional<TimePoint> ParseAmzDate(std::string_view text) {
    if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') {
        return std::nullopt;
    }
    // A non-digit gives -1, which the range checks below turn away in every field: a bad month
    // becomes -2, a bad day is under 1, and a bad year is far below zero after 1900 is taken off.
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
    // A second of 60 is let through for leap seconds, and years before 1900 are refused.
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
        // The cut is at the first equals sign, so later ones stay in the value. A piece without
        // one is dropped, and when a name is repeated emplace keeps its first value.
        if (const size_t equals = part.find('='); equals != std::string_view::npos) {
            parts.emplace(std::string(part.substr(0, equals)), std::string(part.substr(equals + 1)));
        }
        position = end + 1;
    }
    return parts;
}

// Keeps empty pieces and returns at least one: "a//b" gives three and "" gives one empty piece.
// Callers rely on this when they compare the number of pieces with an exact count, since a missing
// or extra separator changes it.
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

// Used for pool ids and identity ids alike. The length is tested before the pattern, so the regex
// runs on at most 55 characters. The accepted characters include neither '|' nor quotes, which
// SessionText and the JSON editing in IssueKeys depend on.
bool IsPoolId(const std::string& id) {
    static const std::regex kPattern(R"([\w-]+:[0-9a-f-]+)");
    return !id.empty() && id.size() <= 55 && std::regex_match(id, kPattern);
}

// The seconds as the service writes them, in exponent form.
std::string ExpirationText(int64_t seconds) {
    return fmt::format("{:.9f}E9", static_cast<double>(seconds) / 1e9);
}

IdentityPool::Reply DatabaseFailed(const platform::Error& error) {
    return ErrorReply(500, "InternalErrorException", error.message);
}

// 32 hex digits as a GUID: 8-4-4-4-12.
std::string AsGuid(std::string_view hex) {
    return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4),
                       hex.substr(16, 4), hex.substr(20, 12));
}

// Eight random bytes and eight MAC bytes make 16 + 16 = 32 hex digits, exactly what AsGuid lays
// out. Changing either size means changing the GUID layout too.
constexpr size_t kIdentityRandomBytes = 8;
constexpr size_t kIdentityMacBytes = 8;
// First field of every session text. ReadSession refuses any other value, so a new layout with a
// new version makes tokens of the old one invalid instead of misread.
constexpr const char* kSessionVersion = "1";
// Longer than any keys last, so that a binding is dropped only for an identity that asked for keys
// long ago.
constexpr int64_t kGuestBindingLifetimeMs = 24 * 3600 * 1000;
// Bounds the cleaning work that one guest GetId can be made to do.
constexpr int64_t kGuestsForgottenPerGetId = 16;

}  // namespace

// Ids and tokens are checked by recomputing MACs with the key, so a pool built with a different
// key refuses the tokens made before and recognizes earlier identities only if the database holds
// them.
IdentityPool::IdentityPool(Clock clock, std::chrono::seconds credentialsTtl, TokenCheck checkToken,
                           Transact transact, SigningKey key)
    : clock_(std::move(clock)),
      credentialsTtl_(credentialsTtl),
      checkToken_(std::move(checkToken)),
      transact_(std::move(transact)),
      key_(std::move(key)) {}

// Uses status 400 with the type carrying the meaning, as the service's JSON protocol does, not
// 429. Serve does not call it, so the decision to throttle lies with the caller.
IdentityPool::Reply IdentityPool::Throttled() {
    return ErrorReply(400, "TooManyRequestsException", "Rate exceeded");
}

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
    // An empty body counts as {}. With exceptions turned off, malformed JSON yields a discarded
    // value, which is not an object and so gets the same answer as an array or a number.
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

// Returns the social users proven by the request's tokens, or the reply to send at the first login
// that fails. Missing or null Logins gives an empty list, which the callers take to mean a guest.
// Since one provider is accepted and JSON keys are unique, the list holds at most one user, though
// the callers loop over it.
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
        // Two levels of failure: an error means the check could not be made and answers 500, while
        // a successful check with no user means the token was rejected and answers 400.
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

// Without logins it answers with a fresh id and stores nothing about it. With logins it answers
// with the identity already linked to one of the users, or else links the fresh id to them, so the
// same social user gets the same identity on each call.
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
    // The identity takes over the pool's region: a pool "us-east-1:0a1b" gives identities starting
    // "us-east-1:". Verify later demands this region in the credential scope.
    const std::string region = poolId.substr(0, poolId.find(':'));
    auto identityId = NewIdentityId(region);
    if (!identityId) {
        return identityId.error();
    }
    if (users->empty()) {
        // A guest identity is kept nowhere until it calls. The game asks for one at each start, so the
        // bindings of old ones go here, a few for each new one: a binding dropped while its keys are
        // still used is made again by the next call, which names the same player.
        const auto pruned = transact_([&](Sql& sql) {
            IdentityStore(sql).ForgetGuestsMadeBefore(NowMs() - kGuestBindingLifetimeMs,
                                                      kGuestsForgottenPerGetId);
        });
        if (!pruned) {
            return DatabaseFailed(pruned.error());
        }
        return {200, nlohmann::json{{"IdentityId", *identityId}}.dump(), {}};
    }
    std::string answered;
    const auto done = transact_([&](Sql& sql) {
        IdentityStore store(sql);
        // Starts the answer afresh, so nothing is left over if transact_ runs this function more
        // than once; the refusal in GetCredentialsForIdentity is reset for the same reason.
        answered.clear();
        for (const auto& user : *users) {
            if (auto known = store.IdentityOfSocialUser(user)) {
                answered = *known;
                return;
            }
        }
        // No user has an identity yet, so the id made above is put to use. The first user is
        // passed as the player for every login added.
        answered = *identityId;
        for (const auto& user : *users) {
            store.AddLogin(answered, user, users->front(), NowMs());
        }
    });
    if (!done) {
        return DatabaseFailed(done.error());
    }
    return {200, nlohmann::json{{"IdentityId", answered}}.dump(), {}};
}

// Settles in one transaction whether the request may use the identity, linking a shown login where
// allowed, and issues keys only once that transaction has succeeded without a refusal.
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
    std::optional<Reply> refused;
    const auto done = transact_([&](Sql& sql) {
        IdentityStore store(sql);
        refused.reset();
        const auto stored = store.Find(identityId);
        // A guest id is not stored when GetId makes it, so an id missing from the database is
        // still accepted if its MAC shows that this pool made it.
        if (!stored && !IsOwnIdentityId(identityId)) {
            refused = ErrorReply(400, "ResourceNotFoundException",
                                 fmt::format("Identity '{}' not found.", identityId));
            return;
        }
        // An id that is not stored counts as a guest. A guest without logins gets keys straight
        // away, while an authenticated identity must show a login each time.
        const bool guest = !stored || !stored->authenticated;
        if (!guest && users->empty()) {
            refused = ErrorReply(400, "NotAuthorizedException", kLoginsDoNotMatch);
            return;
        }
        if (users->empty()) {
            return;
        }
        // A social identity needs one of its own logins; a guest identity shown a login is linked to it,
        // which lets its player move to the social account.
        const bool matches = std::any_of(users->begin(), users->end(), [&](const std::string& user) {
            return stored && stored->socialUsers.contains(user);
        });
        if (!guest && !matches) {
            refused = ErrorReply(400, "NotAuthorizedException", kLoginsDoNotMatch);
            return;
        }
        for (const auto& user : *users) {
            // The player already bound to the identity is passed along; for an identity not stored
            // yet this is an empty string.
            store.AddLogin(identityId, user, stored ? stored->player : std::string(), NowMs());
        }
    });
    if (!done) {
        return DatabaseFailed(done.error());
    }
    if (refused) {
        return *refused;
    }
    auto keys = IssueKeys(identityId);
    if (!keys) {
        return keys.error();
    }
    return {200, std::move(keys).value(), {}};
}

// Builds keys that need no storing. The session text holds the key id, expiry and identity; the
// token is that text plus its MAC, and the secret is another MAC of the same text. Verify gets the
// text back from the token and derives the same secret from it.
platform::Result<std::string, IdentityPool::Reply> IdentityPool::IssueKeys(const std::string& identityId) {
    auto keyId = RandomUrlSafeText(12);
    if (!keyId) {
        return ErrorReply(500, "InternalErrorException", "the random source failed");
    }
    std::string accessKeyId = "ASIA" + *keyId;
    // Letters are raised to upper case and the symbols of URL-safe text become X, so "a-b_" turns
    // into "AXBX" and the key id holds only letters and digits.
    std::transform(accessKeyId.begin(), accessKeyId.end(), accessKeyId.begin(), [](unsigned char c) {
        return std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 'X';
    });
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
    const Session session{accessKeyId, identityId, now + credentialsTtl_.count()};
    const std::string text = SessionText(session);
    // The first argument must differ from the one in SecretOf: with the same one, the MAC shown in
    // the token would be the secret itself.
    const std::string token = UrlSafeBase64(text) + "." + UrlSafeBase64(key_.Mac("session token", text));
    constexpr const char* kPlaceholder = "@expiration@";
    std::string body = nlohmann::json{
        {"IdentityId", identityId},
        {"Credentials",
         {{"AccessKeyId", accessKeyId},
          {"SecretKey", SecretOf(text)},
          {"SessionToken", token},
          {"Expiration",
           kPlaceholder}}}}.dump();
    // The placeholder is replaced together with its quotes, leaving a bare number. Passing the
    // number to the JSON library would lose the exponent form: 1700003600 has to appear as
    // 1.700003600E9.
    const std::string quoted = fmt::format("\"{}\"", kPlaceholder);
    body.replace(body.find(quoted), quoted.size(), ExpirationText(session.expiresAt));
    return body;
}

// Makes an id that can be recognized later without a lookup: the first three GUID groups are
// random and the last two are a MAC over the region and those random digits. Random digits
// 0123456789abcdef give 01234567-89ab-cdef, followed by 4 and 12 MAC digits.
platform::Result<std::string, IdentityPool::Reply> IdentityPool::NewIdentityId(
    const std::string& region) const {
    auto random = RandomBytes(kIdentityRandomBytes);
    if (!random) {
        return ErrorReply(500, "InternalErrorException", "the random source failed");
    }
    const std::string own = SignatureV4::Hex(*random);
    const std::string mac =
        SignatureV4::Hex(key_.Mac("identity", region + ":" + own)).substr(0, 2 * kIdentityMacBytes);
    return region + ":" + AsGuid(own + mac);
}

// Repeats the MAC of NewIdentityId over the id's own region and random half. As the region is
// included, an id with its region changed no longer matches.
bool IdentityPool::IsOwnIdentityId(std::string_view identityId) const {
    const size_t colon = identityId.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string hex;
    for (const char c : identityId.substr(colon + 1)) {
        if (c != '-') {
            hex += c;
        }
    }
    // The length test must come first, because AsGuid takes substrings at fixed offsets and would
    // throw on a shorter text. Rebuilding the GUID then refuses ids whose dashes are missing or in
    // other places.
    if (hex.size() != 2 * (kIdentityRandomBytes + kIdentityMacBytes) ||
        AsGuid(hex) != identityId.substr(colon + 1)) {
        return false;
    }
    const std::string own = hex.substr(0, 2 * kIdentityRandomBytes);
    const std::string expected =
        SignatureV4::Hex(key_.Mac("identity", std::string(identityId.substr(0, colon)) + ":" + own))
            .substr(0, 2 * kIdentityMacBytes);
    return SignatureV4::ConstantTimeEquals(expected, hex.substr(2 * kIdentityRandomBytes));
}

// Gives "1|<key id>|<expiry in seconds>|<identity>". The secret is a MAC of these exact bytes, so
// the text built from a session read back must equal the one it was issued with; ReadSession takes
// the fields in this same order.
std::string IdentityPool::SessionText(const Session& session) const {
    return fmt::format("{}|{}|{}|{}", kSessionVersion, session.accessKeyId, session.expiresAt,
                       session.identityId);
}

// Gives nullopt for any token that is too long, malformed or not signed with key_. Expiry is not
// judged here; Verify does that so it can answer with a different error.
std::optional<IdentityPool::Session> IdentityPool::ReadSession(std::string_view token) const {
    const size_t dot = token.find('.');
    if (dot == std::string_view::npos || token.size() > 1024) {
        return std::nullopt;
    }
    const auto text = FromUrlSafeBase64(token.substr(0, dot));
    const auto mac = FromUrlSafeBase64(token.substr(dot + 1));
    // The MAC is compared before the text is split, so only text this pool signed is interpreted.
    if (!text || !mac || !SignatureV4::ConstantTimeEquals(*mac, key_.Mac("session token", *text))) {
        return std::nullopt;
    }
    const auto fields = Split(*text, '|');
    if (fields.size() != 4 || fields[0] != kSessionVersion) {
        return std::nullopt;
    }
    Session session{fields[1], fields[3], 0};
    const auto [end, error] =
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), session.expiresAt);
    // The number must fill the whole field: from_chars stops at the first other character without
    // an error, so "17x" would otherwise pass as 17.
    if (error != std::errc() || end != fields[2].data() + fields[2].size()) {
        return std::nullopt;
    }
    return session;
}

std::string IdentityPool::SecretOf(const std::string& sessionText) const {
    return UrlSafeBase64(key_.Mac("secret key", sessionText));
}

// Milliseconds, as the identity store is given; session expiry is counted in seconds, so the two
// must not be mixed.
int64_t IdentityPool::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

// ---- checks of an invocation

platform::Result<std::string, IdentityPool::Refusal> IdentityPool::Verify(
    const SignedRequest& request) const {
    // Field names are compared in lower case, so the name asked for must be given in lower case.
    // The first matching header wins.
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
    // Past this point amzDate is known to hold a 16-character date, which the later uses of its
    // value and of its first 8 characters rely on.
    if (!sentAt) {
        return Refuse("IncompleteSignatureException",
                      "Authorization header requires existence of a valid 'X-Amz-Date' header.");
    }

    const auto token = header("x-amz-security-token");
    const auto session = token ? ReadSession(*token) : std::nullopt;
    // Ties the token to the key id in the credential, so a token cannot be paired with the key id
    // of another session.
    if (!session || session->accessKeyId != credential[0]) {
        return Refuse("UnrecognizedClientException", kInvalidToken);
    }
    const TimePoint now = clock_();
    // The session ends at its expiry second: one with expiresAt 1700003600 is already refused when
    // the clock reads 1700003600.
    if (std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() >=
        session->expiresAt) {
        return Refuse("ExpiredTokenException", kExpiredToken);
    }
    const std::string region = session->identityId.substr(0, session->identityId.find(':'));
    if (credential[1] != amzDate->substr(0, 8)) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Date in Credential scope does not match YYYYMMDD from ISO-8601 version of "
                                  "date from HTTP: '{}' != '{}', from '{}'.",
                                  credential[1], amzDate->substr(0, 8), *amzDate));
    }
    if (credential[2] != region) {
        return Refuse("InvalidSignatureException", "Credential should be scoped to a valid region.");
    }
    if (credential[3] != kSigningService) {
        return Refuse("InvalidSignatureException",
                      fmt::format("Credential should be scoped to correct service: '{}'.", kSigningService));
    }
    // A request exactly kAllowedSkew old still passes. With the 5 minutes the texts name, one sent
    // at 12:00:00 is refused once the clock is past 12:05:00. The texts spell out the minutes, so
    // they must change along with the constant.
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
    // Compares exactly, so SignedHeaders has to list the names in lower case.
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
    // The target is split at its first question mark: "/a?x=1" gives path "/a" and query "x=1",
    // and a target without one is all path.
    const size_t question = request.target.find('?');
    input.path = request.target.substr(0, question);
    input.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    input.headers = request.headers;
    input.body = std::string(request.body);
    // Signs the received request again with the secret derived from the session. A change to the
    // method, path, query, body or a signed header gives a different signature.
    const auto expected =
        SignatureV4::Sign(input, signedHeaders, credential[0], SecretOf(SessionText(*session)),
                          {.region = credential[2], .service = credential[3], .amzDate = *amzDate});
    // Compared in constant time, so the duration does not tell how many leading characters were
    // right.
    if (!SignatureV4::ConstantTimeEquals(expected.signature, parts["Signature"])) {
        return Refuse("InvalidSignatureException", kBadSignature);
    }
    return session->identityId;
}

// Collects the player ids found in three fields of the payload and of each object in its "events"
// array, in order and without repeats. Empty or non-text values are skipped. For example
// {"UID":"7","events":[{"UID":"7"},{"guestID":"9"}]} gives "7" and "9".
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

// Only reads, using the caller's transaction, and reports one of three outcomes: every named
// player belongs to the identity, a binding is needed first (bindTo), or the call is refused. The
// first name that is not the identity's own decides. A payload naming nobody is permitted, and the
// caller's stored player and social users are returned in each case.
IdentityPool::Permission IdentityPool::Permit(Sql& sql, const std::string& identityId,
                                              const nlohmann::json& payload) const {
    Permission permission;
    Caller& caller = permission.caller;
    caller.identityId = identityId;
    if (auto stored = IdentityStore(sql).Find(identityId)) {
        caller.player = std::move(stored->player);
        caller.socialUsers = std::move(stored->socialUsers);
    }
    for (const auto& player : NamedPlayers(payload)) {
        if (player == caller.player || caller.socialUsers.contains(player)) {
            continue;
        }
        // Only an identity with neither a player nor a social login may take on a player this way;
        // once it has either, any other name is refused.
        if (caller.player.empty() && caller.socialUsers.empty()) {
            // A guest identity's first call names its player.
            permission.bindTo = player;
        } else {
            permission.refusal = NotAuthorized(identityId, player);
        }
        return permission;
    }
    return permission;
}

// Carries out the binding that Permit asks for, in a transaction of its own. Returns nullopt on
// success, a 500 refusal if the database fails, and an access refusal if the player is a social
// account.
std::optional<IdentityPool::Refusal> IdentityPool::Bind(const std::string& identityId,
                                                        const std::string& player) {
    bool social = false;
    const auto bound = transact_([&](Sql& sql) {
        // A social account is never reached by naming it.
        const auto found = PlayerStore(sql).Find(player);
        // A player not found counts as not social, so an identity can be bound to a player who
        // does not exist yet. The lookup and the write share one transaction, which keeps the
        // decision and the binding together.
        social = found.has_value() && !found->guest;
        if (!social) {
            IdentityStore(sql).Bind(identityId, player, NowMs());
        }
    });
    if (!bound) {
        return Refusal{500, "ServiceException", bound.error().message};
    }
    if (social) {
        return NotAuthorized(identityId, player);
    }
    return std::nullopt;
}

// Shared by Permit and Bind so both refuse in the same words. Both ids go through MaskId before
// they enter the message.
IdentityPool::Refusal IdentityPool::NotAuthorized(const std::string& identityId,
                                                  const std::string& player) const {
    return Refuse("AccessDeniedException", fmt::format("User: {} is not authorized to act for player {}",
                                                       MaskId(identityId), MaskId(player)));
}

// Unlike Bind, this does not look the player up first, so whether the move is allowed must be
// settled before calling it.
platform::Status IdentityPool::MoveBinding(const std::string& identityId, const std::string& player) {
    return transact_([&](Sql& sql) { IdentityStore(sql).Move(identityId, player, NowMs()); });
}

}  // namespace server
