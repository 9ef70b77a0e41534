/*
 * Defines the error Event::FireEvent throws when a record is fired again.
 */
#pragma once

#include <stdexcept>

namespace EventCallbacks {

class EventAlreadyFiredError : public std::logic_error {
  public:
    EventAlreadyFiredError();
};

}  // namespace EventCallbacks
