#pragma once

#include <string>

#include <httplib.h>

#include "server/Backend.h"

namespace server {

// The emulated social graph under /graph/ (docs/graph-protocol.md), kept in the backend's database:
//   POST   /graph/test-users/login   {"name", "permissions"}: a token for the test user, made on first use
//   GET    /graph/me?fields=...       the profile of the token's user
//   GET    /graph/pictures/{id}       the profile picture (PNG), no token needed
//   DELETE /graph/me/permissions      revokes the token
// `backend` must outlive the server.
void AddGraphRoutes(httplib::Server& http, Backend& backend);

// The graph's error answer: {"error": {"message", "type": "OAuthException", "code"}}.
void SetGraphError(httplib::Response& response, int status, int code, const std::string& message);

// The path as a log line may show it: a picture's address is as good as the picture, so its id is
// masked.
std::string GraphPathForLog(const std::string& path);

}  // namespace server
