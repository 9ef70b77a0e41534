#pragma once

#include "platform/engine/Component.h"

namespace ads {

// The banner switch. Only what the help screen needs is here so far; the ad placements fill the rest
// in, with the ad facade that actually shows and hides the banner.
class BannerController : public platform::Behaviour<BannerController> {
  public:
    // Whether the banner should be visible.
    bool _shouldBeActive = true;

    void SetBannerActive(bool active) {
        _shouldBeActive = active;
        SetBanner();
    }

    // Shows or hides the banner through the facade; without one there is no banner to change.
    void SetBanner() {}
};

}  // namespace ads
