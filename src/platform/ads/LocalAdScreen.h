#pragma once

#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform::ads {

// Draws the local ad network: the full-screen ad while one is shown (a title, the countdown to the
// reward, and the close button once the ad may be closed) and the banner strip while the banner is
// shown. It also moves the network's clock on, once per frame, so the network runs while its screen
// is in the scene.
class LocalAdScreen : public Behaviour<LocalAdScreen> {
  public:
    // Lives for the whole run (outlives every scene).
    LocalAdNetwork* network = nullptr;

    Ref<GameObject> fullScreenAd;
    Ref<ui::Text> title;
    Ref<ui::Text> countdown;
    // A tap on the ad itself.
    Ref<ui::Button> adBody;
    Ref<ui::Button> closeButton;
    Ref<GameObject> banner;
    Ref<ui::Image> bannerImage;

    // "Reward in 5", counted down; empty once the reward is earned and for interstitials.
    static std::string CountdownText(const LocalAdNetwork::ShownAd& ad);

    void RemapReferences(const CloneMap& map) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Show();
};

}  // namespace platform::ads
