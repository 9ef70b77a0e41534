#include "ads/AdShow.h"

#include "ads/Applovin.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace ads {

void AdShow::Awake() {
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    machinesPlayed = 0;
    Advert = GetComponent<Pellum::Applovin>();
}

void AdShow::Start() {
    if (instance != this) {
        return;
    }
    if (!Advert) {
        platform::log::Error("AdShow - no ad facade on {}: no ad will show", name());
        return;
    }
    Advert->Initialise(_settings);
}

void AdShow::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace ads
