#pragma once

#include "platform/engine/Component.h"

namespace scenes {

// Keeps a column's height (an object with a vertical layout group) that of its active children, their
// spacing and the group's padding, so that a scroll view holding the column scrolls exactly as far
// as it reaches.
class ColumnHeightFit : public platform::Behaviour<ColumnHeightFit> {
  public:
    void LateUpdate() override;
};

}  // namespace scenes
