#pragma once

#include "platform/engine/World.h"

namespace scenes {

// How long one pass of the splash logo animation lasts; the main scene appears once it has played.
inline constexpr float kLogoAnimationSeconds = 2.0f;

// The splash: the logo, its animation, a progress bar and the loader of the main scene.
void BuildSplashScene(platform::World& world);

}  // namespace scenes
