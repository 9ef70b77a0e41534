#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"

namespace cards {

// Tints the card play machine in the open card's colours.
class ColorController : public platform::Behaviour<ColorController> {
  public:
    platform::Color slotMachineColour = platform::Color::White();
    platform::Color spinBtnStandColour = platform::Color::White();
    std::vector<platform::Ref<platform::ui::Image>> slotMachineParts;
    platform::Ref<platform::ui::Image> spinBtnStand;

    // Colours every machine part and the spin button's stand.
    void SetMachines();

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace cards
