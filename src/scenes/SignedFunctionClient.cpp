#include "scenes/SignedFunctionClient.h"

#include <utility>

#include "app/GameServices.h"
#include "platform/cloud/IdentityPoolClient.h"
#include "platform/cloud/IdentityPoolSigner.h"
#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/engine/Routine.h"
#include "platform/engine/World.h"

namespace scenes {

namespace {

platform::Routine AfterPause(double seconds, std::function<void()> then) {
    co_await platform::WaitForSecondsRealtime(seconds);
    then();
}

}  // namespace

std::shared_ptr<platform::cloud::CloudFunctionClient> MakeSignedFunctionClient(
    platform::World& world, app::GameServices& services, backend::AWS::CredentialsSource credentials) {
    const auto& addresses = services.addresses();
    if (addresses.functions.empty()) {
        return nullptr;
    }
    auto pool =
        std::make_shared<platform::cloud::IdentityPoolClient>(services.http(), addresses.identityPool);
    // The routine belongs to no component: the signer, which owns the step it runs, checks that it is
    // still there, and no waiting call is left without an answer by a component going first.
    auto delay = [&world](std::chrono::milliseconds pause, std::function<void()> then) {
        world.routines().Start(AfterPause(std::chrono::duration<double>(pause).count(), std::move(then)),
                               nullptr);
    };
    auto signer = std::make_shared<platform::cloud::IdentityPoolSigner>(
        std::move(pool), std::move(credentials), &std::chrono::system_clock::now, std::move(delay));
    return std::make_shared<platform::cloud::LambdaInvokeClient>(services.http(), world.mainThreadQueue(),
                                                                 addresses.functions, std::move(signer));
}

}  // namespace scenes
