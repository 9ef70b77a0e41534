#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

namespace app {

// Runs its actions each time its object is shown, so a screen can refresh what it shows as it opens.
class EventsOnEnable : public platform::Behaviour<EventsOnEnable> {
  public:
    // ---- settings
    platform::Signal<> events;

  protected:
    void OnEnable() override { events.Invoke(); }
};

}  // namespace app
