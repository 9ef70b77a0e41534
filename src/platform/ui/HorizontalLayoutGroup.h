#pragma once

#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

// Children side by side, left to right.
class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup, LayoutGroup> {
  public:
    bool vertical() const override { return false; }
};

}  // namespace platform::ui
