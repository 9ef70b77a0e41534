/*
 * Passes a ready banner to the banner controller, ignoring both arguments.
 */
#include "ads/Admost.h"

#include "ads/BannerController.h"

namespace Pellum {

void Admost::OnBannerReady(const std::string& /*networkName*/, double /*ecpm*/) {
    if (_bannerController) {
        _bannerController->SetBanner();
    }
}

}  // namespace Pellum
