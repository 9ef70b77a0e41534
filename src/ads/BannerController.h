#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace Pellum {
class Advert;
}

namespace ads {

// The banner switch: whether the banner should show, applied through the ad facade.
class BannerController : public platform::Behaviour<BannerController> {
  public:
    // Set by the facade when it is created.
    platform::Ref<Pellum::Advert> _advert;
    // Whether the banner should be visible.
    bool _shouldBeActive = true;

    void SetBannerActive(bool active);
    // Shows or hides the banner through the facade; without one there is no banner to change.
    void SetBanner();
    void SetAdvertType(Pellum::Advert* ad);
    void BannerLoaded() { SetBanner(); }

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace ads
