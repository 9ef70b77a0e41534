/*
 * Keeps identities in one table and their social logins in another, so an identity can carry
 * several logins. Find joins the two back into one StoredIdentity, and the writers are upserts, so
 * a repeated call settles on one row instead of failing on a duplicate. AddLogin, Bind and Move
 * differ in what they do to a row that exists: raise the authenticated flag, fill an empty player,
 * or replace the player.
 */
#include "server/storage/IdentityStore.h"

#include "server/storage/Query.h"

namespace server {

std::optional<StoredIdentity> IdentityStore::Find(const std::string& identityId) {
    std::optional<StoredIdentity> identity;
    // The LEFT JOIN yields a row per login, and still one row for an identity without logins. No
    // row at all therefore means the identity is unknown.
    Query query(
        sql_,
        "SELECT i.player, i.authenticated, l.social_user FROM identities i LEFT JOIN identity_logins l "
        "ON l.identity_id = i.identity_id WHERE i.identity_id = ?1",
        identityId);
    while (query.Next()) {
        // The identity's own columns repeat on each joined row, so they are taken from the first
        // one.
        if (!identity) {
            identity = StoredIdentity{query.Text(0), query.Int(1) != 0, {}};
        }
        // A null here is the join's filler for an identity without logins, not a social user.
        if (!query.IsNull(2)) {
            identity->socialUsers.insert(query.Text(2));
        }
    }
    return identity;
}

std::optional<std::string> IdentityStore::IdentityOfSocialUser(const std::string& user) {
    // Several identities may have shown the same social user; ordering by id makes the answer the
    // earliest login row, and the same one on each call.
    Query query(sql_, "SELECT identity_id FROM identity_logins WHERE social_user = ?1 ORDER BY id LIMIT 1",
                user);
    if (!query.Next()) {
        return std::nullopt;
    }
    return query.Text(0);
}

void IdentityStore::AddLogin(const std::string& identityId, const std::string& user,
                             const std::string& player, int64_t nowMs) {
    // On a conflict the stored player stays as it is and `player` is ignored; changing it is left
    // to Bind and Move.
    Write(sql_,
          "INSERT INTO identities (identity_id, player, authenticated, created_at) VALUES (?1, ?2, 1, ?3) ON "
          "CONFLICT (identity_id) DO UPDATE SET authenticated = 1",
          identityId, player, nowMs);
    Write(sql_,
          "INSERT INTO identity_logins (identity_id, social_user) VALUES (?1, ?2) ON CONFLICT (identity_id, "
          "social_user) DO NOTHING",
          identityId, user);
}

// The WHERE belongs to the update half of the upsert: a new identity is inserted with `player`,
// one with an empty player is filled, and one already bound is left untouched without an error.
void IdentityStore::Bind(const std::string& identityId, const std::string& player, int64_t nowMs) {
    Write(sql_,
          "INSERT INTO identities (identity_id, player, created_at) VALUES (?1, ?2, ?3) ON CONFLICT "
          "(identity_id) DO UPDATE SET player = excluded.player WHERE identities.player = ''",
          identityId, player, nowMs);
}

// Unlike Bind, this overwrites a player already set. The authenticated flag and the creation time
// of an existing row stay.
void IdentityStore::Move(const std::string& identityId, const std::string& player, int64_t nowMs) {
    Write(sql_,
          "INSERT INTO identities (identity_id, player, created_at) VALUES (?1, ?2, ?3) ON CONFLICT "
          "(identity_id) DO UPDATE SET player = excluded.player",
          identityId, player, nowMs);
}

int64_t IdentityStore::Count() {
    Query query(sql_, "SELECT COUNT(*) FROM identities");
    return query.Next() ? query.Int(0) : 0;
}

int64_t IdentityStore::ForgetGuestsMadeBefore(int64_t beforeMs, int64_t limit) {
    // The limit sits in the subquery and caps one call's work. With no ordering there, which of
    // the old guests go first is unspecified. RETURNING gives a row per deletion, which the loop
    // counts.
    Query query(sql_,
                "DELETE FROM identities WHERE identity_id IN (SELECT identity_id FROM identities WHERE "
                "authenticated = 0 AND created_at < ?1 LIMIT ?2) RETURNING identity_id",
                beforeMs, limit);
    int64_t dropped = 0;
    while (query.Next()) {
        ++dropped;
    }
    return dropped;
}

std::optional<std::string> IdentityStore::SigningKeyFingerprint(const std::string& name) {
    Query query(sql_, "SELECT fingerprint FROM signing_keys WHERE name = ?1", name);
    if (!query.Next()) {
        return std::nullopt;
    }
    return query.Text(0);
}

// One row per name: a new fingerprint replaces the old one, and no earlier value is kept.
void IdentityStore::RecordSigningKey(const std::string& name, const std::string& fingerprint, int64_t nowMs) {
    Write(
        sql_,
        "INSERT INTO signing_keys (name, fingerprint, updated_at) VALUES (?1, ?2, ?3) ON CONFLICT (name) DO "
        "UPDATE SET fingerprint = excluded.fingerprint, updated_at = excluded.updated_at",
        name, fingerprint, nowMs);
}

}  // namespace server
