#pragma once

#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/World.h"

namespace scenes {

// The local ad network's own screens, on a canvas of their own made after every other, so that an
// ad covers the whole game as an SDK's would: the full-screen ad and the banner strip at the bottom.
void BuildAdNetworkScreens(platform::World& world, platform::ads::LocalAdNetwork& network);

}  // namespace scenes
