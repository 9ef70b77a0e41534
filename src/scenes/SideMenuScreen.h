#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/navigation/UiStateMachine.h"
#include "app/ui/SideMenu.h"
#include "app/values/ValueAssets.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace scenes {

// Screens/SideMenu: a greeting and one button per screen off the lobby, in the order given, each
// named after its screen with "Entry" appended (SideMenu/Entries/AchievementsEntry). The lobby's
// entry row gets its "More" button (Menu/EntryRow/SideMenuButton), which opens it.
using SideMenuEntries = std::vector<std::pair<std::string, platform::State*>>;
app::SideMenu& BuildSideMenu(platform::World& world, platform::GameObject& screens, platform::State& menu,
                             app::UiStateMachine& machine, app::ValueAssets& values,
                             const SideMenuEntries& entries);

}  // namespace scenes
