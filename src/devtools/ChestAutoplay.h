#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "devtools/ButtonTaps.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace devtools {

// The autoplay's visit to the bingo chest calendar once the day's cards are played: it opens the
// calendar from the lobby's launch button, past the rules page, opens every door it may (the free
// ones first, then those offered for a rewarded video), banks what the reward pop-ups show, takes a
// final prize that falls due, and closes the calendar. It reads and taps only what the screen shows;
// ads are closed by the autoplay around it.
class ChestAutoplay {
  public:
    struct Totals {
        int opened = 0;
        int items = 0;
        int64_t tokens = 0;
        double money = 0;
    };

    ChestAutoplay(platform::World& world, ButtonTaps& taps) : world_(&world), taps_(&taps) {}

    // One look and at most one tap; false once the visit is over (also when the promotion does not
    // run). `waitingFor` says what it waits for while it is not over.
    bool Step(std::string& waitingFor);
    // Starts the next visit (a later day); the totals go on.
    void Restart();

    const Totals& totals() const { return totals_; }
    // What this visit has opened and won so far.
    const Totals& visit() const { return visit_; }

  private:
    enum class Stage { Opening, Visiting, Leaving, Done };

    bool Shown(std::string_view path) const;
    std::string TextAt(std::string_view path) const;
    bool Press(std::string_view path, const char* what, std::string& waitingFor);
    bool StepCalendar(std::string& waitingFor);
    // The next door to tap, free ones first; 0 when none is left.
    int NextDoor(bool& rewarded) const;
    void CountOpened(int door);
    void Add(const Totals& won);

    platform::World* world_;
    ButtonTaps* taps_;
    Stage stage_ = Stage::Opening;
    Totals totals_;
    Totals visit_;
    // Doors tapped in this visit, and the one whose opening is awaited.
    std::set<int> tried_;
    int pending_ = 0;
    double pendingSince_ = 0;
    double quietSince_ = -1;
    bool prizeCounted_ = false;
};

}  // namespace devtools
