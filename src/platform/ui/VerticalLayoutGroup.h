#pragma once

#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

// Children stacked, top to bottom.
class VerticalLayoutGroup : public Behaviour<VerticalLayoutGroup, LayoutGroup> {
  public:
    bool vertical() const override { return true; }
};

}  // namespace platform::ui
