#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/SignatureV4.h"
#include "platform/core/Result.h"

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
// Everything is kept in memory: after a restart a client's keys are unknown, it asks for new ones,
// its stored identity is unknown and it asks for a new one, which binds again on its first call.
// Safe from any thread.
class IdentityPool {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The user id behind a social token; nullopt for an unknown or revoked token; an error when it
    // could not be looked up.
    using TokenCheck = std::function<platform::Result<std::optional<std::string>>(std::string_view token)>;
    // Whether the player exists as a social account (not a guest); an error when it could not be read.
    using SocialPlayerCheck = std::function<platform::Result<bool>(const std::string& player)>;

    static constexpr const char* kFacebookProvider = "graph.facebook.com";
    static constexpr const char* kTargetPrefix = "AWSCognitoIdentityService.";
    static constexpr const char* kContentType = "application/x-amz-json-1.1";
    static constexpr const char* kSigningService = "lambda";
    static constexpr std::chrono::minutes kAllowedSkew{5};
    // Older keys of an identity stay valid until they expire, but no more than this many are kept.
    static constexpr size_t kMaxKeysPerIdentity = 8;
    // Past this many identities those without live keys are forgotten (their clients ask for new
    // ones, as after a restart); when all have keys, GetId is refused with LimitExceededException.
    static constexpr size_t kMaxIdentities = 100000;

    IdentityPool(Clock clock, std::chrono::seconds credentialsTtl, TokenCheck checkToken,
                 size_t maxIdentities = kMaxIdentities);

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
    // The identity whose keys signed the request, or the function service's answer to a missing or
    // bad signature.
    platform::Result<Caller, Refusal> Verify(const SignedRequest& request);

    // The players a payload names as the caller: "FBid", "UID" and "guestID" at the top, and the
    // "UID" of every event of an "events" list.
    static std::vector<std::string> NamedPlayers(const nlohmann::json& payload);
    // Refuses a call that names a player its identity is not bound to, binding an unbound guest
    // identity to the player it names first. The refusal's message names the players masked.
    platform::Result<Caller, Refusal> Authorize(const std::string& identityId, const nlohmann::json& payload,
                                                const SocialPlayerCheck& isSocialPlayer);
    // A guest account was moved to a social one: the identity now acts for the social player.
    void MoveBinding(const std::string& identityId, const std::string& player);

    // Identities and live keys, for tests and the memory's bound.
    size_t IdentityCount() const;
    size_t KeyCount() const;

  private:
    struct Identity {
        std::string region;
        std::string player;
        std::set<std::string> socialUsers;
        // Made with, or later shown, a social login: its keys are then given only with one.
        bool authenticated = false;
    };
    struct Keys {
        std::string identityId;
        std::string region;
        std::string secretKey;
        std::string sessionToken;
        std::chrono::system_clock::time_point expiration;
    };

    Reply GetId(const nlohmann::json& request);
    Reply GetCredentialsForIdentity(const nlohmann::json& request);
    // The social users behind the request's "Logins", or the error reply.
    platform::Result<std::vector<std::string>, Reply> CheckLogins(const nlohmann::json& request);
    platform::Result<std::string, Reply> IssueKeys(const std::string& identityId, const Identity& identity);
    void DropExpiredKeys(std::chrono::system_clock::time_point now);
    // Makes room for a new identity; false when there is none.
    bool MakeRoomForIdentity();
    Caller CallerOf(const std::string& identityId, const Identity& identity) const;

    Clock clock_;
    std::chrono::seconds credentialsTtl_;
    TokenCheck checkToken_;
    size_t maxIdentities_;
    mutable std::mutex mutex_;
    std::map<std::string, Identity, std::less<>> identities_;
    // The identity made for each social user.
    std::map<std::string, std::string, std::less<>> identityOfSocialUser_;
    std::map<std::string, Keys, std::less<>> keys_;
};

}  // namespace server
