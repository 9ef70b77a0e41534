#pragma once

#include <functional>
#include <string>

#include "ads/Advert.h"
#include "app/events/PotentialAdEvent.h"
#include "app/events/SlotCompleteEvent.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/storage/PreferenceStore.h"

namespace ads {

// Trigger mode: at each moment an ad may show (a card opened, a finished card back in the lobby) it
// evaluates the server's "adTriggers" rules against counters kept on the device, and a rule that holds
// shows an interstitial. It does nothing while the remote configuration keeps ad triggers off.
class AdPlacementChecker : public platform::Behaviour<AdPlacementChecker> {
  public:
    static constexpr const char* GameplayToLobby = "gameplayToLobby";
    static constexpr const char* LobbyToGameplay = "lobbyToGameplay";
    static constexpr const char* entitiesCompleteKey = "entitiesCompleteThisRefresh";

    platform::Ref<Pellum::Advert> _adMediator;
    platform::PreferenceStore* preferences = nullptr;
    // The player's user id, read for every counter: counters are kept per player.
    std::function<std::string()> userId;

    void DoConditionChecks(const std::string& placementToCheck);
    // A device counter by name (0 when never set), under the user id, "_" and the name.
    int GetPrefInt(const std::string& key) const;
    void SetPrefInt(const std::string& key, int newValue);

    void OnPotentialAdShow(EventCallbacks::PotentialAdEvent& potentialAd);
    void OnEntityComplete(EventCallbacks::SlotCompleteEvent& info);
    void OnForceRefresh();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_adMediator); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::string CounterKey(const std::string& name) const;

    platform::Connection potentialAd_;
    platform::Connection entityComplete_;
    platform::Connection forceRefresh_;
};

}  // namespace ads
