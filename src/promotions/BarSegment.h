/*
 * Declares a piece of a progress bar whose images and two texts change colour in a single call,
 * after which IsActive answers true.
 */
#pragma once

#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace promotions {

// One item's share of the progress bar; once filled it stays filled.
class BarSegment : public platform::Behaviour<BarSegment> {
  public:
    std::vector<platform::Ref<platform::ui::Image>> SegmentImages;
    platform::Ref<platform::ui::Text> SegmentAmountText;
    platform::Ref<platform::ui::Text> SegmentRewardText;

    bool IsActive() const { return isActive; }
    void ActivateBarSegment(platform::Color barColor, platform::Color amountTextColor,
                            platform::Color rewardTextColor);

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    // Set by ActivateBarSegment and not cleared by any method here; the colours it replaced are
    // not kept.
    bool isActive = false;
};

}  // namespace promotions
