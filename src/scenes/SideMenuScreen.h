#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/navigation/UiStateMachine.h"
#include "app/ui/SideMenu.h"
#include "app/values/ValueAssets.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace scenes {

// Screens/SideMenu: a greeting and one button per screen off the lobby, in the order given, each
// named after its screen with "Entry" appended (SideMenu/Entries/AchievementsEntry). The lobby's
// entry row gets its "More" button (Menu/EntryRow/SideMenuButton), which opens it.
// At its foot, the terms and privacy links (opened through `device`) and the store's disclaimer.
using SideMenuEntries = std::vector<std::pair<std::string, platform::State*>>;
app::SideMenu& BuildSideMenu(platform::World& world, platform::GameObject& screens, platform::State& menu,
                             app::UiStateMachine& machine, app::ValueAssets& values,
                             const SideMenuEntries& entries,
                             platform::device::DeviceServices* device = nullptr);

}  // namespace scenes
