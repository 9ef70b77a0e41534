/*
 * Walks the game's menus by pressing buttons, claims the achievements that offer a claim and one
 * link task, and counts the tokens each claim paid. The caller calls Step repeatedly; a call does
 * a small piece of work and returns Going until the walk ends in Done or a balance read ends it in
 * Failed. The stage says which screen is being handled, and claim_ holds the claim in progress,
 * which Advance carries from one call to the next. Payment is measured as the difference between
 * two backend balances, so the two fetches must enclose the button press.
 */
#include "devtools/AchievementsAutoplay.h"

#include <utility>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace devtools {

namespace {

// Object names joined by slashes, looked up in the running scene on each use. Renaming an object
// there makes its lookup find nothing, which Step takes to mean that the screen is not open.
constexpr std::string_view kLobby = "MainCanvas/Screens/Menu";
constexpr std::string_view kMenuButton = "MainCanvas/Screens/Menu/EntryRow/SideMenuButton";
constexpr std::string_view kSideMenu = "MainCanvas/Screens/SideMenu";
constexpr std::string_view kSideMenuBack = "MainCanvas/Screens/SideMenu/BackButton";
constexpr std::string_view kAchievementsEntry = "MainCanvas/Screens/SideMenu/AchievementsEntry";
constexpr std::string_view kAchievements = "MainCanvas/Screens/Achievements";
constexpr std::string_view kAchievementsBack = "MainCanvas/Screens/Achievements/BackButton";
constexpr std::string_view kSections = "MainCanvas/Screens/Achievements/List/Sections";
constexpr std::string_view kFreeTokensEntry = "MainCanvas/Screens/SideMenu/FreeTokensEntry";
constexpr std::string_view kFreeTokens = "MainCanvas/Screens/FreeTokens";
constexpr std::string_view kFreeTokensBack = "MainCanvas/Screens/FreeTokens/BackButton";
constexpr std::string_view kLinkTask = "MainCanvas/Screens/FreeTokens/Visit Our Page";
// Game seconds a screen is looked at before it is read: the list the opening fetched is drawn by then.
constexpr double kReadAfterSeconds = 0.5;
// Game seconds a claim's button may stay out of reach (scrolled off the list, covered) before that
// claim is left, and a claim answered without its look changing is given up.
constexpr double kClaimPatienceSeconds = 5;

}  // namespace

// Fills in only the name and the two paths. The progress fields keep their defaults, from which
// Advance starts at its first phase.
AchievementsAutoplay::Claim AchievementsAutoplay::MakeClaim(std::string name, std::string buttonPath,
                                                            std::string donePath) {
    Claim claim;
    claim.name = std::move(name);
    claim.buttonPath = std::move(buttonPath);
    claim.donePath = std::move(donePath);
    return claim;
}

// The world and the taps are kept as pointers, so both must outlive this object.
AchievementsAutoplay::AchievementsAutoplay(platform::World& world, ButtonTaps& taps,
                                           BalancesFetch fetchBalances, std::function<bool()> answersPending)
    : world_(&world),
      taps_(&taps),
      fetchBalances_(std::move(fetchBalances)),
      answersPending_(std::move(answersPending)) {}

platform::GameObject* AchievementsAutoplay::Find(std::string_view path) const {
    return ButtonTaps::Find(*world_, path);
}

double AchievementsAutoplay::Now() const {
    return world_->time().realtimeAsDouble();
}

// True only when the tap went through. Otherwise waitingFor_ gets the target followed by the
// reason in brackets, and the caller simply tries again in a later step.
bool AchievementsAutoplay::Press(std::string_view path, const std::string& what) {
    if (taps_->Press(path) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Autoplay: pressed {}", path);
        return true;
    }
    waitingFor_ = fmt::format("{} ({})", what, taps_->lastReason());
    return false;
}

void AchievementsAutoplay::Fetch(std::function<void(int64_t)> then) {
    // Set before the request, so that an answer delivered within the call itself still leaves the
    // flag cleared.
    fetching_ = true;
    // The callback captures this object, which therefore has to stay alive until the answer
    // arrives.
    fetchBalances_([this, then = std::move(then)](platform::Result<Balances> balances) {
        fetching_ = false;
        if (!balances) {
            // The continuation is skipped and the claim stays as it was; the next Step sees the
            // message and returns Failed before touching it.
            failure_ = "the backend's balances around a claim could not be read: " + balances.error().message;
            return;
        }
        then(balances->tokens);
    });
}

// Picks the first row, in child order, that is active, offers its claim and has not been tried.
// Rows passed over are not marked, so one that becomes claimable later can still be picked.
std::optional<AchievementsAutoplay::Claim> AchievementsAutoplay::NextAchievement() {
    platform::GameObject* sections = Find(kSections);
    if (sections == nullptr) {
        return std::nullopt;
    }
    for (const auto& section : sections->children()) {
        if (!section->activeInHierarchy()) {
            continue;
        }
        for (const auto& row : section->children()) {
            const platform::GameObject* unclaimed = row->FindChild("Unclaimed");
            if (!row->activeInHierarchy() || unclaimed == nullptr || !unclaimed->activeInHierarchy() ||
                tried_.contains(row->name())) {
                continue;
            }
            // Each is tried once: a claim the backend refused leaves its button as it was.
            tried_.insert(row->name());
            const std::string path = fmt::format("{}/{}/{}", kSections, section->name(), row->name());
            return MakeClaim("the achievement " + row->name(), path + "/Unclaimed/ClaimButton",
                             path + "/Claimed");
        }
    }
    return std::nullopt;
}

// Moves a claim through its phases: balance before, press, answer, balance after. True means the
// claim was given up and the caller must drop it; a completed claim returns false and is dropped
// by the callback of the second fetch.
bool AchievementsAutoplay::Advance(Claim& claim) {
    if (fetching_) {
        waitingFor_ = "the backend's balances around the claim of " + claim.name;
        return false;
    }
    if (!claim.tokensBefore) {
        // A payment still under way would otherwise land between the two balances and be counted
        // as this claim's.
        if (Pending()) {
            waitingFor_ = "the answers on their way before the claim of " + claim.name;
            return false;
        }
        Fetch([this](int64_t tokens) {
            // Goes through claim_ instead of the reference, because the answer may come after the
            // call that asked has returned.
            if (claim_) {
                claim_->tokensBefore = tokens;
            }
        });
        return false;
    }
    const double now = Now();
    if (!claim.pressed) {
        if (claim.shownSince < 0) {
            claim.shownSince = now;
        }
        if (Press(claim.buttonPath, "the claim button of " + claim.name)) {
            claim.pressed = true;
            // With a first attempt at 10 seconds, failed presses are repeated up to 15, and the
            // first failure after that leaves the claim.
            claim.pressedAt = now;
        } else if (now - claim.shownSince > kClaimPatienceSeconds) {
            platform::log::Warning("Autoplay: left the claim of {}: {}", claim.name, taps_->lastReason());
            return true;
        }
        return false;
    }
    const bool shown = Find(claim.donePath) != nullptr;
    // Pending answers hold the claim even beyond the patience time; that limit applies only to a
    // look that has not changed. Pressed at 20 with nothing pending, an unchanged claim moves on
    // at 25.
    if (Pending() || (!shown && now - claim.pressedAt < kClaimPatienceSeconds)) {
        waitingFor_ = "the answer to the claim of " + claim.name;
        return false;
    }
    if (!shown) {
        platform::log::Warning("Autoplay: the claim of {} was answered and its look did not change",
                               claim.name);
    }
    if (!claim.asked) {
        claim.asked = true;
        // The callback destroys the claim that the reference points to, so nothing may use it
        // after this call.
        Fetch([this](int64_t tokens) {
            if (!claim_ || !claim_->tokensBefore) {
                return;
            }
            // With 1200 tokens before and 1250 after, 50 is added to the total and the count rises
            // by one. A zero or negative difference changes neither.
            const int64_t paid = tokens - *claim_->tokensBefore;
            if (paid > 0) {
                ++claimed_;
                tokens_ += paid;
                platform::log::Info("Autoplay: claimed {} for {} tokens", claim_->name, paid);
            } else {
                platform::log::Info("Autoplay: {} paid nothing (paid before)", claim_->name);
            }
            claim_.reset();
        });
    }
    return false;
}

AchievementsAutoplay::Outcome AchievementsAutoplay::Step() {
    if (!failure_.empty()) {
        return Outcome::Failed;
    }
    // Cleared on each step, so the text describes only what the current step is held up by.
    waitingFor_.clear();
    const double now = Now();
    switch (stage_) {
        case Stage::OpenMenu:
            // A stage changes when the next screen is found, not when its button is pressed, so a
            // press that opened nothing is repeated.
            if (Find(kSideMenu)) {
                stage_ = Stage::OpenAchievements;
            } else {
                Press(kMenuButton, "the lobby's side menu button");
            }
            return Outcome::Going;
        case Stage::OpenAchievements:
            if (Find(kAchievements)) {
                stage_ = Stage::ReadList;
                stageSince_ = now;
            } else {
                Press(kAchievementsEntry, "the side menu's achievements entry");
            }
            return Outcome::Going;
        case Stage::ReadList:
            // Opening the screen fetched the list again: what the day completed shows once it is in.
            if (Pending() || now - stageSince_ < kReadAfterSeconds) {
                waitingFor_ = "the achievements list";
                return Outcome::Going;
            }
            stage_ = Stage::Achievements;
            return Outcome::Going;
        case Stage::Achievements:
            if (!claim_) {
                claim_ = NextAchievement();
            }
            if (claim_) {
                if (Advance(*claim_)) {
                    claim_.reset();
                }
                return Outcome::Going;
            }
            // Reached only with no claim left to make. Back is pressed until the side menu is
            // found again.
            if (Find(kSideMenu)) {
                stage_ = Stage::OpenFreeTokens;
            } else {
                Press(kAchievementsBack, "the achievements' Back button");
            }
            return Outcome::Going;
        case Stage::OpenFreeTokens:
            if (Find(kFreeTokens)) {
                stage_ = Stage::LinkTask;
                stageSince_ = now;
            } else {
                Press(kFreeTokensEntry, "the side menu's free tokens entry");
            }
            return Outcome::Going;
        case Stage::LinkTask: {
            if (now - stageSince_ < kReadAfterSeconds) {
                waitingFor_ = "the free tokens' tasks";
                return Outcome::Going;
            }
            const std::string task(kLinkTask);
            // The flag limits the task to one attempt, so once its claim is dropped the walk moves
            // on to the lobby. A task that is absent or already done is skipped.
            if (!claim_ && !linkTried_ && Find(task) && !Find(task + "/TaskButton/Done")) {
                linkTried_ = true;
                claim_ = MakeClaim("the link task \"Visit Our Page\"", task + "/TaskButton",
                                   task + "/TaskButton/Done");
            }
            if (claim_) {
                if (Advance(*claim_)) {
                    claim_.reset();
                }
                return Outcome::Going;
            }
            stage_ = Stage::Lobby;
            return Outcome::Going;
        }
        case Stage::Lobby:
            // Open screens are checked before the lobby and closed one press per step, so Done is
            // reported only when none of them is found.
            if (Find(kFreeTokens)) {
                Press(kFreeTokensBack, "the free tokens' Back button");
            } else if (Find(kAchievements)) {
                Press(kAchievementsBack, "the achievements' Back button");
            } else if (Find(kSideMenu)) {
                Press(kSideMenuBack, "the side menu's Back button");
            } else if (Find(kLobby)) {
                stage_ = Stage::Done;
                return Outcome::Done;
            } else {
                waitingFor_ = "the lobby";
            }
            return Outcome::Going;
        case Stage::Done:
            return Outcome::Done;
    }
    return Outcome::Going;
}

}  // namespace devtools
