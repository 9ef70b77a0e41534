#pragma once

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// A touch that moved further than the drag threshold after it began (see PointerPressHandler for how
// the object is found).
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace platform::ui
