#pragma once

#include <memory>

#include "backend/AWS.h"
#include "platform/cloud/CloudFunctionClient.h"

namespace app {
class GameServices;
}
namespace platform {
class World;
}

namespace scenes {

// The game's pool id: the development backend serves any pool, and the region before the ':' is the
// one the calls are signed for.
inline constexpr const char* kIdentityPoolId = "eu-west-2:6f1d0c2e-8a4b-4c3e-9d7f-2b5a1e0c4d93";

// The function client of the game's backend calls: every call signed with the identity pool's keys,
// both at the addresses the services were given. None without a function address, so that every call
// fails with its own network error. Throttled pool requests wait on the world's routines.
std::shared_ptr<platform::cloud::CloudFunctionClient> MakeSignedFunctionClient(
    platform::World& world, app::GameServices& services, backend::AWS::CredentialsSource credentials);

}  // namespace scenes
