#pragma once

#include "ads/Advert.h"
#include "ads/Settings.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace ads {

// The ad-card component: it holds the ad facade that every other caller reaches through `instance`,
// and starts it. (The card-opening ad steps join it with the ad placements.)
class AdShow : public platform::Behaviour<AdShow> {
  public:
    static inline AdShow* instance = nullptr;

    // The facade: the binding on this component's own object.
    platform::Ref<Pellum::Advert> Advert;
    Pellum::Settings _settings;
    int machinesPlayed = 0;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(Advert); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace ads
