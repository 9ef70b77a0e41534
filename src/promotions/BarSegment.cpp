/*
 * Recolours a segment's images and texts and marks it as active, and redirects its references when
 * it is cloned.
 */
#include "promotions/BarSegment.h"

namespace promotions {

void BarSegment::ActivateBarSegment(platform::Color barColor, platform::Color amountTextColor,
                                    platform::Color rewardTextColor) {
    for (const auto& image : SegmentImages) {
        // Unset references are skipped, so a segment without an amount or reward text still
        // becomes active.
        if (image) {
            image->color = barColor;
        }
    }
    if (SegmentAmountText) {
        SegmentAmountText->color = amountTextColor;
    }
    if (SegmentRewardText) {
        SegmentRewardText->color = rewardTextColor;
    }
    isActive = true;
}

void BarSegment::RemapReferences(const platform::CloneMap& map) {
    for (auto& image : SegmentImages) {
        map.Remap(image);
    }
    map.Remap(SegmentAmountText);
    map.Remap(SegmentRewardText);
}

}  // namespace promotions
