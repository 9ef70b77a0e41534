/*
 * Carries the push token from the push service to the backend once the game is ready. Start checks
 * the service's dependencies and then registers two callbacks, one for tokens and one for
 * messages; messages are only logged. Each token starts a routine that waits for the shared
 * IsReady flag, which the game-ready signal sets, and then calls a backend function with the token
 * and the user id.
 */
#include "account/FirebaseController.h"

#include "account/setPushTokenRequest.h"
#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "platform/engine/EngineObject.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace account {

void FirebaseController::Awake() {
    gameReady_ = app::LoadingController::OnGameReady.Connect([this] { setLoaded(); });
    // The flag is static and outlives the component, so each new component has to put it back to
    // not ready.
    IsReady = false;
}

// The service is a setting, which the scene gives after the component is made.
void FirebaseController::Start() {
    if (push == nullptr) {
        platform::log::Warning("Could not resolve all Firebase dependencies: no push service");
        return;
    }
    push->CheckDependencies(
        [self = platform::Ref<FirebaseController>(*this)](platform::push::DependencyStatus status) {
            // The answer may come after the component is destroyed or its service cleared, so both
            // are looked at again before registering.
            if (!self || self->push == nullptr) {
                return;
            }
            if (status != platform::push::DependencyStatus::Available) {
                platform::log::Error("Could not resolve all Firebase dependencies: {}",
                                     platform::push::DependencyStatusText(status));
                return;
            }
            self->push->Register(
                [self](const std::string& token) {
                    if (self) {
                        self->OnTokenReceived(token);
                    }
                },
                [self](const platform::push::PushMessage& message) {
                    if (self) {
                        self->OnMessageReceived(message);
                    }
                });
        });
}

void FirebaseController::OnDestroy() {
    gameReady_.Disconnect();
    if (push != nullptr) {
        push->Unregister();
    }
}

void FirebaseController::setLoaded() {
    IsReady = true;
}

void FirebaseController::OnTokenReceived(const std::string& token) {
    // Masked as ids are: whoever holds a token can send this device messages.
    platform::log::Info("Received Registration Token: {}", platform::log::MaskId(token));
    StartCoroutine(SendWhenReady(token));
}

void FirebaseController::OnMessageReceived(const platform::push::PushMessage& message) {
    platform::log::Info("Received a new message from: {}", message.from);
}

// Goes straight to Send and so does not wait for IsReady.
void FirebaseController::Test() {
    Send("newpushtoken");
}

// Takes the token by value, because the routine goes on after the callback that lent the reference
// has returned. The flag is polled once a second, so a token can leave up to about a second after
// the game became ready.
platform::Routine FirebaseController::SendWhenReady(std::string token) {
    while (!IsReady) {
        co_await platform::WaitForSeconds(1);
    }
    platform::log::Info("Sending Push Token: {}", platform::log::MaskId(token));
    Send(token);
}

void FirebaseController::Send(const std::string& token) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("sent push token to server = no backend client");
        return;
    }
    // The user id is read here, after the wait, and not when the token arrived. With no userId
    // function set, the id goes out empty.
    aws->CallLambdaFunctionWithCallback(
        lambdaPushToken, setPushTokenRequest{.FBid = userId ? userId() : std::string(), .pushToken = token},
        [](const std::string& error) { platform::log::Info("sent push token to server = {}", error); });
}

}  // namespace account
