/*
 * Stores test users and the tokens issued to them, in graph_users and graph_tokens. CreateUser
 * derives a full user from a name and a picture id. AddToken ties a token's hash to that user's
 * row, and FindToken later turns the hash back into the user, the permissions and the revoked
 * flag.
 */
#include "server/storage/GraphStore.h"

#include <cctype>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "server/storage/Query.h"

namespace server {
namespace {

// Takes seven columns in this order from first on, so a statement may select others before them,
// as FindToken does with two.
TestUser ReadUser(const Query& query, int first = 0) {
    return {.row = query.Int(first),
            .name = query.Text(first + 1),
            .userId = query.Text(first + 2),
            .firstName = query.Text(first + 3),
            .lastName = query.Text(first + 4),
            .email = query.Text(first + 5),
            .pictureId = query.Text(first + 6)};
}

// Undoes the join in AddToken: "a,b" gives "a" and "b", and an empty text gives no permissions. A
// permission that itself contained a comma would come back as two.
std::vector<std::string> SplitPermissions(const std::string& joined) {
    std::vector<std::string> permissions;
    size_t start = 0;
    while (start < joined.size()) {
        size_t comma = joined.find(',', start);
        if (comma == std::string::npos) {
            comma = joined.size();
        }
        permissions.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return permissions;
}

}  // namespace

std::optional<TestUser> GraphStore::FindUser(std::string_view name) {
    Query query(
        sql_,
        "SELECT id, name, user_id, first_name, last_name, email, picture_id FROM graph_users WHERE name = ?1",
        name);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadUser(query);
}

std::optional<TestUser> GraphStore::FindUserByPicture(std::string_view pictureId) {
    Query query(sql_,
                "SELECT id, name, user_id, first_name, last_name, email, picture_id FROM graph_users WHERE "
                "picture_id = ?1",
                pictureId);
    if (!query.Next()) {
        return std::nullopt;
    }
    return ReadUser(query);
}

TestUser GraphStore::CreateUser(std::string_view name, std::string_view pictureId, int64_t nowMs) {
    int64_t row = 1;
    {
        // The id is chosen here and not by the database, because the user id below is derived from
        // it. An empty table gives 1.
        Query last(sql_, "SELECT COALESCE(MAX(id), 0) + 1 FROM graph_users");
        if (last.Next()) {
            row = last.Int(0);
        }
    }
    TestUser user;
    user.row = row;
    user.name = std::string(name);
    // Row 1 gets kFirstUserId itself, row 2 the number after it.
    user.userId = fmt::format("{}", kFirstUserId + row - 1);
    user.firstName = "Tester";
    user.lastName = user.name;
    // Only the first letter is raised, so "anna" becomes "Anna". The cast is needed because
    // toupper is undefined for negative char values.
    user.lastName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(user.lastName[0])));
    user.email = user.name + "@test-users.invalid";
    user.pictureId = std::string(pictureId);
    Write(sql_,
          "INSERT INTO graph_users (id, name, user_id, first_name, last_name, email, picture_id, created_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
          user.row, user.name, user.userId, user.firstName, user.lastName, user.email, user.pictureId, nowMs);
    return user;
}

// The token's user_id column holds the user's row number, not the userId text made in CreateUser.
void GraphStore::AddToken(std::string_view tokenHash, int64_t userRow,
                          const std::vector<std::string>& permissions, int64_t nowMs) {
    Write(sql_,
          "INSERT INTO graph_tokens (token_hash, user_id, permissions, created_at) VALUES (?1, ?2, ?3, ?4)",
          tokenHash, userRow, fmt::format("{}", fmt::join(permissions, ",")), nowMs);
}

// A revoked token is still returned, with its flag set, so the caller must check revoked; none
// means that the hash, or the user it belongs to, is not stored.
std::optional<IssuedToken> GraphStore::FindToken(std::string_view tokenHash) {
    Query query(
        sql_,
        "SELECT t.permissions, t.revoked, u.id, u.name, u.user_id, u.first_name, u.last_name, u.email, "
        "u.picture_id FROM graph_tokens t JOIN graph_users u ON u.id = t.user_id WHERE t.token_hash = ?1",
        tokenHash);
    if (!query.Next()) {
        return std::nullopt;
    }
    return IssuedToken{.user = ReadUser(query, 2),
                       .permissions = SplitPermissions(query.Text(0)),
                       .revoked = query.Int(1) != 0};
}

// Keeps the row, which lets FindToken tell a revoked token from an unknown one. Revoking twice or
// with an unknown hash changes nothing further.
void GraphStore::RevokeToken(std::string_view tokenHash) {
    Write(sql_, "UPDATE graph_tokens SET revoked = 1 WHERE token_hash = ?1", tokenHash);
}

}  // namespace server
