/*
 * Rewinds a reel strip each time its restart row touches the reset line, and keeps the loop count
 * in the strip's spinner.
 */
#include "cards/BottomReset.h"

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
    // An unset strip and a strip without a SlotSpinner both end in null here.
    SlotSpinner* spinner = imageParent ? imageParent->GetComponent<SlotSpinner>() : nullptr;
    if (!spinner) {
        platform::log::Error("Reels - the restart row {} has no strip to reset", name());
        return;
    }
    spinner->SetOffset(static_cast<float>(startPos));
    ++spinner->spinsDone;
}

}  // namespace cards
