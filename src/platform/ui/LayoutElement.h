#pragma once

#include "platform/engine/Component.h"

namespace platform::ui {

// Sizes a layout group uses for this object when it drives the object's width or height. A value
// below zero is unset: the group then uses what the object's own layout group reports, else zero.
class LayoutElement final : public Behaviour<LayoutElement> {
  public:
    // Layout groups skip the object entirely.
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;

  protected:
    // The layout system watches the elements that count: enabled ones on active objects.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::ui
