#pragma once

#include "platform/analytics/GameAnalytics.h"
#include "platform/engine/Component.h"

namespace ads {

// Starts the game-analytics SDK; on an iPhone only after the player has answered the platform's
// tracking question, whatever the answer.
class GameAnalyticsStarter : public platform::Behaviour<GameAnalyticsStarter> {
  public:
    // Lives for the whole run.
    platform::analytics::GameAnalytics* analytics = nullptr;
    bool runsOnIPhone = false;

  protected:
    void Start() override;
};

}  // namespace ads
