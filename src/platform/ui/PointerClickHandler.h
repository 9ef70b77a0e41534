#pragma once

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// A touch that began and ended on the same object without turning into a drag (see
// PointerPressHandler for how the object is found).
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace platform::ui
