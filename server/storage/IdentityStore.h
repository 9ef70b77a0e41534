#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "server/storage/Sql.h"

namespace server {

// What the identity pool keeps of an identity.
struct StoredIdentity {
    // The player it acts for; empty until a call names one.
    std::string player;
    // Made with, or later shown, a social login.
    bool authenticated = false;
    // The social users whose tokens it showed the pool.
    std::set<std::string> socialUsers;
};

// The identity pool's identities and their logins, shared by every server on the database.
class IdentityStore {
  public:
    explicit IdentityStore(Sql& sql) : sql_(sql) {}

    // Nothing for an identity the pool keeps nothing of.
    std::optional<StoredIdentity> Find(const std::string& identityId);
    // The first identity made with, or shown, the social user's token.
    std::optional<std::string> IdentityOfSocialUser(const std::string& user);
    // Marks the identity as signed in with the social user (keeping it when it was kept already).
    // `player` is the player it acts for when it is new to the pool.
    void AddLogin(const std::string& identityId, const std::string& user, const std::string& player,
                  int64_t nowMs);
    // Binds an identity that acts for nobody yet to `player`; one bound already keeps its player.
    void Bind(const std::string& identityId, const std::string& player, int64_t nowMs);
    // The identity now acts for `player` (a guest account moved to a social one).
    void Move(const std::string& identityId, const std::string& player, int64_t nowMs);
    int64_t Count();
    // Drops at most `limit` of the bindings of guest identities made before `beforeMs`; answers how
    // many it dropped.
    int64_t ForgetGuestsMadeBefore(int64_t beforeMs, int64_t limit);

    // The fingerprint of the key recorded under `name`, and recording a new one.
    std::optional<std::string> SigningKeyFingerprint(const std::string& name);
    void RecordSigningKey(const std::string& name, const std::string& fingerprint, int64_t nowMs);

  private:
    Sql& sql_;
};

}  // namespace server
