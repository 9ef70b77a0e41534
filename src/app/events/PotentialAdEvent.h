#pragma once

#include <string>

#include "app/events/Event.h"

namespace EventCallbacks {

// A moment at which an interstitial ad may be shown; placements in use are "lobbyToGameplay" and
// "gameplayToLobby".
class PotentialAdEvent : public Event<PotentialAdEvent> {
  public:
    explicit PotentialAdEvent(std::string placementName);

    std::string PlacementName;
};

}  // namespace EventCallbacks
