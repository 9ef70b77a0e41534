#include "cards/SlotController.h"

#include "platform/physics/Collider2D.h"

namespace cards {

void SlotController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(spinner);
    map.Remap(currentImage);
}

void SlotController::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    See(other);
}

void SlotController::OnTriggerStay2D(platform::physics::Collider2D& other) {
    See(other);
}

void SlotController::See(platform::physics::Collider2D& other) {
    // Anything without a symbol (the reset line, a stray collider) is not a result.
    if (ImageInfo* image = other.GetComponent<ImageInfo>()) {
        currentImage = image;
    }
}

}  // namespace cards
