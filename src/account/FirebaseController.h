#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/push/PushService.h"

namespace account {

// Hands the device's push registration token to the backend, under the player's user id, so that the
// backend can reach the player. The token waits until the game is ready: before that the player may
// not be known yet, and the id read at the moment of sending is the one it is stored under.
class FirebaseController : public platform::Behaviour<FirebaseController> {
  public:
    // Set once the game-ready event has been raised; tokens wait for it.
    static inline bool IsReady = false;

    // ---- settings
    std::string lambdaPushToken = "Korvane_SavePushToken";
    // None: no token ever arrives.
    platform::push::PushService* push = nullptr;
    // The player's user id at the moment of sending.
    std::function<std::string()> userId;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::push::PushMessage& message);
    // A developer's button: stores the fixed token "newpushtoken" for the current player.
    void Test();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void setLoaded();
    platform::Routine SendWhenReady(std::string token);
    void Send(const std::string& token);

    platform::Connection gameReady_;
};

}  // namespace account
