#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/Result.h"
#include "server/DevServer.h"

namespace server {

// The development backend a game starts inside its own process, with every file in `folder`. It
// listens on the loopback port of its last run when that is free, else on any free one, and notes the
// port in `folder`/port: addresses handed out in one run (the social log-in the game keeps, profile
// picture addresses stored in the database) then still lead to it in the next.
platform::Result<std::unique_ptr<DevServer>> StartEmbeddedBackend(const std::filesystem::path& folder);

}  // namespace server
