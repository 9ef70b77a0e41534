#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace cards {

// On the extra-cards offer: how many extra-card refreshes the player may still unlock today, as it
// stands each time the offer is shown.
class UnlocksRemaining : public platform::Behaviour<UnlocksRemaining> {
  public:
    platform::Ref<platform::ui::Text> NoOfUnlocks;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(NoOfUnlocks); }

  protected:
    void OnEnable() override;
};

}  // namespace cards
