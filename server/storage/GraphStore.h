#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// A test user of the emulated social graph.
struct TestUser {
    // The row, which the tokens refer to.
    int64_t row = 0;
    std::string name;
    // The network's id of the user: decimal digits.
    std::string userId;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string pictureId;
};

// An access token as the server keeps it: its user, what it was granted, whether it was revoked.
struct IssuedToken {
    TestUser user;
    std::vector<std::string> permissions;
    bool revoked = false;
};

// The graph's test users and tokens in the server's database. Tokens are only ever handled here as
// their hashes. Failures throw DatabaseError.
class GraphStore {
  public:
    explicit GraphStore(Sql& sql) : sql_(sql) {}

    std::optional<TestUser> FindUser(std::string_view name);
    std::optional<TestUser> FindUserByPicture(std::string_view pictureId);
    // A new user of this name, with the names and address the server gives every test user.
    TestUser CreateUser(std::string_view name, std::string_view pictureId, int64_t nowMs);

    void AddToken(std::string_view tokenHash, int64_t userRow, const std::vector<std::string>& permissions,
                  int64_t nowMs);
    std::optional<IssuedToken> FindToken(std::string_view tokenHash);
    void RevokeToken(std::string_view tokenHash);

    // User ids count up from here, so they look like the network's long numeric ids.
    static constexpr int64_t kFirstUserId = 1000000000000001;

  private:
    Sql& sql_;
};

}  // namespace server
