#pragma once

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "promotions/LeaderboardController.h"

namespace scenes {

struct LeaderboardScreen {
    platform::State* screen = nullptr;
    promotions::LeaderboardController* controller = nullptr;
};

// The ranking by tokens: a title, the player's own standing, the guest notice, and the scrolling list
// of players whose pictures load as they come into view.
LeaderboardScreen BuildLeaderboardScreen(platform::World& world, platform::GameObject& screens,
                                         app::UiStateMachine& machine, app::ValueAssets& values,
                                         platform::net::HttpClient* http);

// The lobby's way to the leaderboard, in its header beside the countdown.
platform::ui::Button& AddLeaderboardEntry(platform::World& world, platform::GameObject& menu);

}  // namespace scenes
