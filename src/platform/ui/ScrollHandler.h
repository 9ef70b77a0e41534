#pragma once

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// A mouse wheel (or touch-pad scroll) over the object or below it; the nearest handler from the
// object under the pointer upwards takes it.
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& event) = 0;
};

}  // namespace platform::ui
