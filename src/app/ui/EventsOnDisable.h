#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

namespace app {

// Runs its actions each time its object is hidden.
class EventsOnDisable : public platform::Behaviour<EventsOnDisable> {
  public:
    // ---- settings
    platform::Signal<> events;

  protected:
    void OnDisable() override { events.Invoke(); }
};

}  // namespace app
