#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"

namespace promotions {

// Counts the consecutive UTC days on which the player completes a card, and reports the streak on
// the first completed card of each day.
class DayStreakTracker : public platform::Behaviour<DayStreakTracker> {
  public:
    static constexpr const char* kStreakKey = "DayStreak";
    static constexpr const char* kLastDayKey = "LastDayLoggedIn";

    platform::PreferenceStore* preferences = nullptr;
    std::function<platform::text::DateTime()> utcNow = &platform::text::DateTime::UtcNow;
    // The device analytics service's named events.
    std::function<void(const std::string& name)> logEvent;

    void CardCompleted();

  protected:
    void Start() override;

  private:
    platform::Connection completed_;
};

}  // namespace promotions
