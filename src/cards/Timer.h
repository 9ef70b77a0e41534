#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace cards {

// The lobby's countdown to the next card refresh. Once a card has been played it counts down; before
// that, and when the time has come, it says the new cards are there now and asks the lobby to fetch
// them if they are due.
class Timer : public platform::Behaviour<Timer> {
  public:
    platform::Ref<platform::ui::Text> textBefore;
    platform::Ref<platform::ui::Text> timeLeft;

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(textBefore);
        map.Remap(timeLeft);
    }

  protected:
    void Update() override;

  private:
    void Show(const char* before, const std::string& left);
};

}  // namespace cards
