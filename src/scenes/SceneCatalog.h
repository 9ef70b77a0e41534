#pragma once

#include <memory>

#include "app/GameServices.h"
#include "app/values/ValueAssets.h"
#include "cards/CardDefinitions.h"
#include "platform/engine/World.h"

namespace scenes {

// Build order: the splash scene first (index 0), then the main scene (index 1).
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainScene = "Main";

// The portrait canvas every screen is laid out on, in canvas units.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

// The scene builders keep references to `services` and `values`, which must outlive the World's scenes.
// The built-in card definitions, read once for the whole run, are shared by every main scene: card play
// and its events point at them.
void RegisterScenes(platform::World& world, app::GameServices& services, app::ValueAssets& values,
                    std::shared_ptr<cards::CardDefinitions> definitions);

// The root canvas of a scene: a rectangle of the reference size centred on the world origin.
platform::GameObject& CreateCanvas(platform::World& world, const char* name);

}  // namespace scenes
