/*
 * Remembers the wanted visibility even while no facade is set, so that a later SetBanner can apply
 * it; SetAdvertType only stores the facade and leaves the banner as it is.
 */
#include "ads/BannerController.h"

#include "ads/Advert.h"

namespace ads {

void BannerController::SetBannerActive(bool active) {
    _shouldBeActive = active;
    SetBanner();
}

void BannerController::SetBanner() {
    if (!_advert) {
        return;
    }
    if (_shouldBeActive) {
        _advert->ShowBanner();
    } else {
        _advert->HideBanner();
    }
}

void BannerController::SetAdvertType(Pellum::Advert* ad) {
    _advert = ad;
}

void BannerController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_advert);
}

}  // namespace ads
