/*
 * Constructs the ad record, moving the by-value placement name into it.
 */
#include "app/events/PotentialAdEvent.h"

#include <utility>

namespace EventCallbacks {

PotentialAdEvent::PotentialAdEvent(std::string placementName) : PlacementName(std::move(placementName)) {}

}  // namespace EventCallbacks
