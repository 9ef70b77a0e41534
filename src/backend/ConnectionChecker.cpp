#include "backend/ConnectionChecker.h"

#include "backend/AWS.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace backend {

namespace log = platform::log;

void ConnectionChecker::Awake() {
    staticScreen = _offlineScreen;
    latest_ = this;
}

void ConnectionChecker::Update() {
    const float now = world().time().time();
    if (now >= lastCheckTime + _checkIntervalInSeconds) {
        isOffline = !Check(reachability, _offlineScreen);
        lastCheckTime = now;
    }
}

bool ConnectionChecker::CheckOnline() {
    return Check(latest_ ? latest_->reachability : nullptr, staticScreen);
}

bool ConnectionChecker::Check(const platform::net::NetworkReachability* network,
                              const platform::Ref<platform::State>& screen) {
    if (!network) {
        // Saying "offline" without asking would block play; a request still fails with its own error.
        log::Error("ConnectionChecker: no network reachability is set, counting the device as online");
        return true;
    }
    if (!network->IsReachable()) {
        if (screen) {
            screen->Enter();
        } else {
            log::Error("ConnectionChecker: the offline screen is not set");
        }
        if (AWS::Instance) {
            AWS::Instance->RecordEventFromCurrentLocation("Error_Popup_Shown", 0, "NetworkError", 0,
                                                          "No internet");
        } else {
            log::Error("ConnectionChecker: no backend client to record Error_Popup_Shown NetworkError");
        }
        return false;
    }
    // Leaves only a screen that is showing, and only if it is still its machine's current one.
    if (screen && screen->gameObject().activeSelf()) {
        screen->Exit();
    }
    return true;
}

}  // namespace backend
