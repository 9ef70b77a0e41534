#pragma once

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// Pointer input reaches a component through interfaces like this one: the event system looks for the
// nearest object, from the touched one up through its parents, with an active and enabled component
// that has the interface, and delivers to every such component on that object.

// Down when a touch begins on the object, Up when that touch ends, wherever it ends.
class PointerPressHandler {
  public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

}  // namespace platform::ui
