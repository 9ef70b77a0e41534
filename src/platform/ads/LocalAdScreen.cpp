/*
 * Drives the local ad network once per frame and copies its state into the scene's objects. Button
 * clicks are passed to the network, and Show() then redraws from what the network reports, so the
 * screen keeps no ad state of its own. Without a network, both the ad and the banner are hidden.
 */
#include "platform/ads/LocalAdScreen.h"

#include <fmt/format.h>

namespace platform::ads {

std::string LocalAdScreen::CountdownText(const LocalAdNetwork::ShownAd& ad) {
    if (ad.kind != LocalAdNetwork::AdKind::Rewarded || ad.rewarded) {
        return {};
    }
    return fmt::format("Reward in {}", ad.secondsToReward);
}

void LocalAdScreen::Awake() {
    if (closeButton) {
        closeButton->onClick.AddListener(*this, [this] {
            if (network) {
                network->Close();
                // Redraws at once, so a closed ad disappears without waiting for the next
                // Update().
                Show();
            }
        });
    }
    if (adBody) {
        adBody->onClick.AddListener(*this, [this] {
            if (network) {
                network->Click();
            }
        });
    }
    Show();
}

void LocalAdScreen::Update() {
    if (network) {
        // Advancing before Show() lets this frame draw the new countdown and close button state.
        network->Advance();
    }
    Show();
}

void LocalAdScreen::Show() {
    const auto* ad = network && network->shown() ? &*network->shown() : nullptr;
    // Activation is switched only when it differs from the wanted state, so an unchanged frame
    // makes no SetActive call.
    if (fullScreenAd && fullScreenAd->activeSelf() != (ad != nullptr)) {
        fullScreenAd->SetActive(ad != nullptr);
    }
    if (ad) {
        if (title) {
            title->text = ad->kind == LocalAdNetwork::AdKind::Rewarded
                              ? (ad->rewarded ? "Reward earned" : "Rewarded ad")
                              : "Advertisement";
        }
        if (countdown) {
            countdown->text = CountdownText(*ad);
        }
        if (closeButton && closeButton->gameObject().activeSelf() != ad->closeable) {
            closeButton->gameObject().SetActive(ad->closeable);
        }
    }
    const bool bannerShown = network && network->BannerShown();
    if (banner && banner->activeSelf() != bannerShown) {
        banner->SetActive(bannerShown);
    }
    if (bannerShown && bannerImage) {
        bannerImage->color = network->bannerColour();
    }
}

void LocalAdScreen::RemapReferences(const CloneMap& map) {
    // Points each scene reference at its counterpart through the clone map. The network is left
    // out because it lives outside the scene and is shared by clones.
    map.Remap(fullScreenAd);
    map.Remap(title);
    map.Remap(countdown);
    map.Remap(adBody);
    map.Remap(closeButton);
    map.Remap(banner);
    map.Remap(bannerImage);
}

}  // namespace platform::ads
