#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/net/NetworkReachability.h"

namespace backend {

// Looks at the device's network at a fixed interval of game time and shows the offline screen while
// there is none. Card play asks it directly, through CheckOnline, before a spin.
class ConnectionChecker : public platform::Behaviour<ConnectionChecker> {
  public:
    // ---- settings
    float _checkIntervalInSeconds = 5;
    platform::Ref<platform::State> _offlineScreen;
    // A service of the app; it outlives the scene.
    const platform::net::NetworkReachability* reachability = nullptr;

    // The offline screen of the last checker created, for the static check.
    inline static platform::Ref<platform::State> staticScreen;

    // ---- run time
    float lastCheckTime = 0;
    bool isOffline = false;

    // Checks now, showing or leaving the offline screen as a periodic check does; true when the device
    // has a network.
    static bool CheckOnline();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_offlineScreen); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Returns whether the device is online.
    static bool Check(const platform::net::NetworkReachability* network,
                      const platform::Ref<platform::State>& screen);

    // Its network serves the static check; a weak handle, as the world may go before the statics do.
    inline static platform::Ref<ConnectionChecker> latest_;
};

}  // namespace backend
