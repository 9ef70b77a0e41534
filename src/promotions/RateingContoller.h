#pragma once

#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/storage/PreferenceStore.h"

namespace promotions {

// Asks an engaged player, once per installation, to rate the game in the store. "RatedGame" says the
// prompt has been shown or the player went to rate (from here or from the free-token screen), so the
// prompt never comes back, whether or not the player rated.
class RateingContoller : public platform::Behaviour<RateingContoller> {
  public:
    static constexpr const char* kRatedGameKey = "RatedGame";
    // More spins than these make a player engaged enough to ask.
    static constexpr int kSpinsBeforeAsking = 150;

    // ---- settings
    platform::Ref<platform::State> ratingPopup;
    // The store's app-details page; the app's package identifier follows it.
    std::string storePageAddress = "https://tarrowin.example/download/android?id=";
    platform::PreferenceStore* preferences = nullptr;
    platform::device::DeviceServices* deviceServices = nullptr;

    // ---- run time
    // A copy of the stored value, for the developer's eyes.
    bool view = false;

    bool hasSeenRatingPopup() const;
    void SetHasSeenRatingPopup(bool seen);

    // Shows the prompt when it is due; meant for each return to the lobby.
    void ShouldShowPopup();
    // The prompt's rate button.
    void Rating();
    // The prompt's other button: closes it; it has been seen all the same.
    void Close();

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace promotions
