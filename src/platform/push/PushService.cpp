/*
 * Turns a dependency status into its enumerator's name for logging; a value outside the
 * enumeration passes the switch and reads as UnavailableOther, so the result is never null.
 */
#include "platform/push/PushService.h"

namespace platform::push {

const char* DependencyStatusText(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace platform::push
