#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "devtools/BackendBalances.h"
#include "devtools/ButtonTaps.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace devtools {

// The autoplay's end of the day: through the side menu it opens the achievements, claims every one
// the list shows as complete and unclaimed, then the free tokens, and claims the link task ("Visit
// Our Page") when it is not done; then it goes back to the lobby. Each claim is counted with what the
// backend paid for it (its balances before and after, read with no answer on its way), so a task an
// earlier run was paid for counts as nothing.
class AchievementsAutoplay {
  public:
    using BalancesFetch = std::function<void(BalancesCompletion)>;
    enum class Outcome { Going, Done, Failed };

    AchievementsAutoplay(platform::World& world, ButtonTaps& taps, BalancesFetch fetchBalances,
                         std::function<bool()> answersPending);

    // One look at the screen, in the input phase of a frame.
    Outcome Step();

    // What the last step waited for, for the stall guard's reason.
    const std::string& waitingFor() const { return waitingFor_; }
    // Why the claims could not go on.
    const std::string& failure() const { return failure_; }
    int claimed() const { return claimed_; }
    int64_t tokens() const { return tokens_; }

  private:
    enum class Stage {
        OpenMenu,
        OpenAchievements,
        ReadList,
        Achievements,
        OpenFreeTokens,
        LinkTask,
        Lobby,
        Done
    };
    // One claim: the balances before, the press, the answer shown, the balances after.
    struct Claim {
        std::string name;
        std::string buttonPath;
        // Shown once the claim has been answered.
        std::string donePath;
        std::optional<int64_t> tokensBefore;
        bool asked = false;
        bool pressed = false;
        double pressedAt = 0;
        double shownSince = -1;
    };

    static Claim MakeClaim(std::string name, std::string buttonPath, std::string donePath);
    bool Press(std::string_view path, const std::string& what);
    bool Pending() const { return answersPending_ && answersPending_(); }
    double Now() const;
    // The next achievement whose claim button shows and that was not tried yet.
    std::optional<Claim> NextAchievement();
    // True once the claim is over (paid, or answered without the look changing).
    bool Advance(Claim& claim);
    void Fetch(std::function<void(int64_t)> then);

    platform::GameObject* Find(std::string_view path) const;

    platform::World* world_;
    ButtonTaps* taps_;
    BalancesFetch fetchBalances_;
    std::function<bool()> answersPending_;
    Stage stage_ = Stage::OpenMenu;
    std::optional<Claim> claim_;
    std::set<std::string> tried_;
    bool linkTried_ = false;
    double stageSince_ = -1;
    bool fetching_ = false;
    std::string waitingFor_;
    std::string failure_;
    int claimed_ = 0;
    int64_t tokens_ = 0;
};

}  // namespace devtools
