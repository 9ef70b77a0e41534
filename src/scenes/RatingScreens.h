#pragma once

#include "app/navigation/UiStateMachine.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferenceStore.h"
#include "promotions/RateingContoller.h"

namespace scenes {

// MainCanvas/RatingPopups/RatingPopup, the prompt that asks an engaged player to rate the game
// (RateingContoller): RateButton opens the store page, LaterButton closes it. The prompt is checked
// each time the screen machine enters `lobby`, as the player comes back to it.
promotions::RateingContoller& BuildRatingPopup(platform::World& world, platform::GameObject& canvas,
                                               platform::StateMachine& machine, platform::GameObject& lobby,
                                               platform::PreferenceStore& preferences,
                                               platform::device::DeviceServices& device);

}  // namespace scenes
