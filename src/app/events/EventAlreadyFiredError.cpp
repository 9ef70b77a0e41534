/*
 * Supplies the fixed message carried by the error for firing twice.
 */
#include "app/events/EventAlreadyFiredError.h"

namespace EventCallbacks {

EventAlreadyFiredError::EventAlreadyFiredError()
    : std::logic_error("This event has already fired, to prevent infinite loops you can't refire an event") {}

}  // namespace EventCallbacks
