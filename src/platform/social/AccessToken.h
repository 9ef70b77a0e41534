#pragma once

#include <string>
#include <vector>

namespace platform::social {

// The social network's proof of a log-in: the token text the backend is handed, the network's id of
// the player, and the read permissions the player granted.
struct AccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
};

}  // namespace platform::social
