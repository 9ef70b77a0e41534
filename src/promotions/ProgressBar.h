#pragma once

#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "promotions/BarSegment.h"

namespace promotions {

// The items found in this cycle, one segment each; segments fill and never empty.
class ProgressBar : public platform::Behaviour<ProgressBar> {
  public:
    std::vector<platform::Ref<BarSegment>> barSegments;
    platform::Color barActiveColor;
    platform::Color barTextActiveColor;
    platform::Color amountsActiveColor;

    void updateBar(int newValue);

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace promotions
