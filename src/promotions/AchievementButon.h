/*
 * Ties a task's name and link to its button and done display; the done state is held by the
 * display alone.
 */
#pragma once

#include <string>

#include "app/ui/ToggleGameobjects.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace promotions {

// A free-token task's button, with a done/not-done display.
class AchievementButon : public platform::Behaviour<AchievementButon> {
  public:
    // ---- settings
    std::string achivmentName;
    std::string link;
    platform::Ref<platform::ui::Button> button;
    platform::Ref<app::ToggleGameobjects> toggle;

    void SetStatus(bool complete);
    // Without a display this is false, even right after SetStatus(true).
    bool IsComplete() const { return toggle && toggle->isOn(); }

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(button);
        map.Remap(toggle);
    }
};

}  // namespace promotions
