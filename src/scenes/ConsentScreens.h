#pragma once

#include "ads/AdSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/storage/PreferenceStore.h"

namespace scenes {

// The consent pop-up with its age toggle and age error panel, made under `canvas` as its last child
// so far so that it covers what was built before it. The ad facade shows it and waits for it to close.
ads::AdSettings& BuildConsentPopup(platform::World& world, platform::GameObject& canvas,
                                   platform::PreferenceStore& preferences);

}  // namespace scenes
