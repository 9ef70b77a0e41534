#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/RoundedRect.h"

namespace cards {
struct SlotMachine;
}

namespace scenes {

// Colours the card play screen's own parts (the plate of the jackpot row, the bezel round the Spin
// button) in shades of the open card's colour, whenever another card opens, so that they agree with
// the card's background, machine and stand.
class CardPlayLook : public platform::Behaviour<CardPlayLook> {
  public:
    platform::Ref<platform::ui::RoundedRect> jackpotPlate;
    platform::Ref<platform::ui::RoundedRect> spinBezel;

    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override;

  private:
    const cards::SlotMachine* shown_ = nullptr;
};

}  // namespace scenes
