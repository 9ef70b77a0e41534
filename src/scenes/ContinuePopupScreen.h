#pragma once

#include "ads/AdShow.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace scenes {

// The continue pop-up of a card that opens for a rewarded ad: a state of its own machine under
// `canvas` ("AdPopups/ContinuePopup"), so that it stays in front of the card play screen that opens
// behind it. Its watch button shows the rewarded ad (ConnectContinuePopup); its other button leaves it
// unwatched.
platform::State& BuildContinuePopup(platform::World& world, platform::GameObject& canvas);

// Connects the pop-up's buttons to the ad card, which is made after the pop-up.
void ConnectContinuePopup(platform::State& popup, ads::AdShow& show);

}  // namespace scenes
