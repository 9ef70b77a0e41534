#pragma once

#include <functional>
#include <string>

#include "ads/Advert.h"
#include "ads/Settings.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/StateMachine.h"

namespace ads {

// The ad-card component: it holds the ad facade that every other caller reaches through `instance`
// and starts it, and in schedule mode decides whether a card opens with an interstitial or behind the
// pop-up that offers a rewarded ad, by the server's "whenToShowAds".
class AdShow : public platform::Behaviour<AdShow> {
  public:
    static inline AdShow* instance = nullptr;

    // A full-screen blocker turned on when a card button is tapped.
    platform::Ref<platform::GameObject> clickBlock;
    // The facade: the binding on this component's own object.
    platform::Ref<Pellum::Advert> Advert;
    platform::Ref<platform::State> continuePopup;
    platform::Ref<platform::State> gameplayScreen;
    platform::Ref<platform::StateMachine> _stateMachine;
    Pellum::Settings _settings;
    int machinesPlayed = 0;
    int adIndex = -1;
    std::string incrementAdsWatchedFunctionName = "Korvane-incrementAdsWatched";
    // The player's user id, read for every ad count.
    std::function<std::string()> userId;

    // The card button's opening step, after its tap animation.
    void TryToShowCard();
    // The continue pop-up's watch button.
    void Continue();
    void goToScratchAfterAd();
    void goToScratchAfterRewardedAd();
    void CallNextAd();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void ChangeToCardPlay();
    void LeaveContinuePopup();
    void SendAdEvent(const char* type);
};

}  // namespace ads
