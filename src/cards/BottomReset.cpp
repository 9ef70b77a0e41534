/*
 * Turns a trigger contact into one offset change on the SlotSpinner of imageParent; a check that
 * fails returns before the offset or spinsDone is touched.
 */
#include "cards/BottomReset.h"

#include <algorithm>
#include <cmath>

#include "cards/SlotSpinner.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider2D.h"

namespace cards {

void BottomReset::RemapReferences(const platform::CloneMap& map) {
    map.Remap(imageParent);
}

void BottomReset::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (!other.gameObject().CompareTag(kResetLineTag)) {
        return;
    }
    SlotSpinner* spinner = imageParent ? imageParent->GetComponent<SlotSpinner>() : nullptr;
    if (!spinner) {
        platform::log::Error("Reels - the restart row {} has no strip to reset", name());
        return;
    }
    const int loop = spinner->loopLength();
    if (loop <= 0) {
        platform::log::Error("Reels - the strip of {} has no rows to loop", name());
        return;
    }
    // At least one loop, so the strip moves even when already near startPos. With startPos 0, loop
    // 400 and offset -950, 2.375 rounds to 2 and the strip lands at -150.
    const double loopsBack =
        std::max(1.0, std::round((startPos - static_cast<double>(spinner->offset())) / loop));
    spinner->SetOffset(spinner->offset() + static_cast<float>(loopsBack * loop));
    ++spinner->spinsDone;
}

}  // namespace cards
