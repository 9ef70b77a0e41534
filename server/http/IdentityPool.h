#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/SignatureV4.h"
#include "platform/core/Result.h"
#include "server/http/SigningKey.h"
#include "server/storage/Sql.h"

namespace server {

// The identity pool the game signs in with (JSON 1.1 protocol, POST / with X-Amz-Target) and the
// checks the function service makes of a signed invocation: the keys it handed out, their expiry, the
// signature, and which player the identity may act for.
//
// An identity is bound to one player: a social identity to the user behind the token it was made
// with, a guest identity to the first player a call of it names (the device id of its first init
// check); a guest identity can never be bound to a social player, and a guest player is reached only
// through the device id it is named by. An identity also may name the social users whose tokens it
// showed the pool, which is how a guest account is moved to a social one.
//
// Nothing of it lives in one server: identity ids, session tokens and secret keys are derived from
// the signing key (a MAC over what they carry), so that every server holding the same key takes
// the keys any of them handed out, and the bindings and logins are in the database they share. A
// guest identity that never called is kept nowhere; its id proves itself. Safe from any thread.
class IdentityPool {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The user id behind a social token; nullopt for an unknown or revoked token; an error when it
    // could not be looked up.
    using TokenCheck = std::function<platform::Result<std::optional<std::string>>(std::string_view token)>;
    // Runs the work in a committed transaction; it may run more than once.
    using Transact = std::function<platform::Status(const std::function<void(Sql&)>& work)>;

    static constexpr const char* kFacebookProvider = "graph.facebook.com";
    static constexpr const char* kTargetPrefix = "AWSCognitoIdentityService.";
    static constexpr const char* kContentType = "application/x-amz-json-1.1";
    static constexpr const char* kSigningService = "lambda";
    static constexpr std::chrono::minutes kAllowedSkew{5};

    IdentityPool(Clock clock, std::chrono::seconds credentialsTtl, TokenCheck checkToken, Transact transact,
                 SigningKey key);

    // ---- the pool's operations
    struct Reply {
        int status = 200;
        // The JSON text.
        std::string body;
        // Empty on success.
        std::string errorType;
    };
    // `target`: the X-Amz-Target header.
    Reply Serve(std::string_view target, std::string_view body);
    // The pool's throttling answer.
    static Reply Throttled();

    // ---- checks of an invocation
    struct Refusal {
        int status = 403;
        std::string type;
        std::string message;
    };
    struct Caller {
        std::string identityId;
        // The player bound to it; empty until the first call that names one.
        std::string player;
        // The social users whose tokens the identity showed the pool.
        std::set<std::string> socialUsers;
    };
    struct SignedRequest {
        std::string method;
        // The path and query as received, not decoded.
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string_view body;
    };
    // The id of the identity whose keys signed the request, or the function service's answer to a
    // missing or bad signature. Needs no database: the keys carry what they were issued for.
    platform::Result<std::string, Refusal> Verify(const SignedRequest& request) const;

    // The players a payload names as the caller: "FBid", "UID" and "guestID" at the top, and the
    // "UID" of every event of an "events" list.
    static std::vector<std::string> NamedPlayers(const nlohmann::json& payload);
    // Whether the identity may act for every player the payload names, read in the call's own
    // transaction (so that a signed call costs one statement more, not one transaction more) and
    // writing nothing.
    struct Permission {
        // What the identity acts for, when allowed.
        Caller caller;
        // Why not, the players masked.
        std::optional<Refusal> refusal;
        // An identity bound to nobody yet names this player: Bind it, then ask again.
        std::string bindTo;
    };
    Permission Permit(Sql& sql, const std::string& identityId, const nlohmann::json& payload) const;
    // Binds an identity that acts for nobody to a guest player (never a social one: that is refused).
    // Another call, on any server, may have bound it meanwhile; the first binding stands and the next
    // Permit tells.
    std::optional<Refusal> Bind(const std::string& identityId, const std::string& player);
    // A guest account was moved to a social one: the identity now acts for the social player.
    platform::Status MoveBinding(const std::string& identityId, const std::string& player);

  private:
    // What a session token carries, under its MAC.
    struct Session {
        std::string accessKeyId;
        std::string identityId;
        // Unix seconds.
        int64_t expiresAt = 0;
    };

    Reply GetId(const nlohmann::json& request);
    Reply GetCredentialsForIdentity(const nlohmann::json& request);
    // The social users behind the request's "Logins", or the error reply.
    platform::Result<std::vector<std::string>, Reply> CheckLogins(const nlohmann::json& request);
    platform::Result<std::string, Reply> IssueKeys(const std::string& identityId);
    // A new identity id of the region, which proves itself made here.
    platform::Result<std::string, Reply> NewIdentityId(const std::string& region) const;
    bool IsOwnIdentityId(std::string_view identityId) const;
    std::string SessionText(const Session& session) const;
    Refusal NotAuthorized(const std::string& identityId, const std::string& player) const;
    std::optional<Session> ReadSession(std::string_view token) const;
    std::string SecretOf(const std::string& sessionText) const;
    int64_t NowMs() const;

    Clock clock_;
    std::chrono::seconds credentialsTtl_;
    TokenCheck checkToken_;
    Transact transact_;
    const SigningKey key_;
};

}  // namespace server
