#pragma once

#include <string_view>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace platform::render {

// The module writes its log lines through the game's log, which it was handed when it was entered:
// it has no log of its own (and calling platform::log here would not link).
void ModuleLog(log::Level level, std::string_view line);

}  // namespace platform::render
