#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace cards {

// On the extra-cards offer: how many cards a rewarded ad unlocks, from the game settings, as they
// stand each time the offer is shown.
class UnlockExtraSlotsText : public platform::Behaviour<UnlockExtraSlotsText> {
  public:
    // The text on the same object when not set.
    platform::Ref<platform::ui::Text> _text;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_text); }

  protected:
    void OnEnable() override;
};

}  // namespace cards
