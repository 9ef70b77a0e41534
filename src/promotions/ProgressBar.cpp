/*
 * Lights the bar's segments up to a value, leaving lit ones alone.
 */
#include "promotions/ProgressBar.h"

namespace promotions {

void ProgressBar::updateBar(int newValue) {
    // A value of 3 lights indexes 0 to 2; a lower value later switches nothing off.
    for (size_t i = 0; i < barSegments.size() && static_cast<int>(i) < newValue; ++i) {
        if (BarSegment* segment = barSegments[i].get(); segment && !segment->IsActive()) {
            segment->ActivateBarSegment(barActiveColor, barTextActiveColor, amountsActiveColor);
        }
    }
}

void ProgressBar::RemapReferences(const platform::CloneMap& map) {
    for (auto& segment : barSegments) {
        map.Remap(segment);
    }
}

}  // namespace promotions
