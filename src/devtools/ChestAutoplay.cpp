/*
 * Runs one visit as a state machine: each Step looks at which screen objects are active, makes at
 * most one tap and leaves the rest to the next call. Step handles the final prize, the notices and
 * the lobby, and hands over to StepCalendar while the calendar shows. stage_ moves only forward
 * until Restart, tried_ and pending_ follow the doors tapped, and quietSince_ times the idle
 * stretch needed before closing the calendar and again before ending. Winnings are read from the
 * shown texts and go through Add. Nothing here waits by itself, so the caller keeps calling until
 * Step returns false.
 */
#include "devtools/ChestAutoplay.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace devtools {

namespace {

constexpr std::string_view kLaunch = "MainCanvas/Screens/Menu/BingoChestsButton";
constexpr std::string_view kLayer = "MainCanvas/BingoChests";
constexpr std::string_view kNotEnough = "MainCanvas/BingoChests/NotEnoughCards";
constexpr std::string_view kNotEnoughOk = "MainCanvas/BingoChests/NotEnoughCards/Panel/OkButton";
constexpr std::string_view kCalendar = "MainCanvas/BingoChests/Calendar";
constexpr std::string_view kRulesContinue = "MainCanvas/BingoChests/Calendar/Rules/ContinueButton";
constexpr std::string_view kPage = "MainCanvas/BingoChests/Calendar/Main";
// A prefix, completed with the door's number: DoorPath(3) ends in "Doors/Door3". Numbers run from
// 1, which leaves 0 free to mean no door.
constexpr std::string_view kDoors = "MainCanvas/BingoChests/Calendar/Main/Doors/Door";
constexpr std::string_view kBack = "MainCanvas/BingoChests/Calendar/Main/BackButton";
constexpr std::string_view kReward = "MainCanvas/BingoChests/Calendar/RewardPopup";
constexpr std::string_view kRewardHeading = "MainCanvas/BingoChests/Calendar/RewardPopup/Panel/Heading";
constexpr std::string_view kRewardAmount = "MainCanvas/BingoChests/Calendar/RewardPopup/Panel/Amount";
constexpr std::string_view kBank = "MainCanvas/BingoChests/Calendar/RewardPopup/Panel/BankButton";
constexpr std::string_view kWarningAccept =
    "MainCanvas/BingoChests/Calendar/LastDayWarning/Panel/AcceptButton";
constexpr std::string_view kError = "MainCanvas/BingoChests/Calendar/ErrorPopup";
constexpr std::string_view kErrorOk = "MainCanvas/BingoChests/Calendar/ErrorPopup/Panel/OkButton";
constexpr std::string_view kPrize = "MainCanvas/BingoChests/FinalPrize";
constexpr std::string_view kReveal = "MainCanvas/BingoChests/FinalPrize/Panel/PrizesWon/RevealButton";
constexpr std::string_view kPrizeAmount = "MainCanvas/BingoChests/FinalPrize/Panel/PrizesWon/Amount";
constexpr std::string_view kClaim = "MainCanvas/BingoChests/FinalPrize/Panel/ClaimButton";
constexpr std::string_view kBusy = "MainCanvas/BusyOverlay/Panel";
constexpr int kDoorCount = 9;
// Game seconds the calendar is watched after the last tap before it is closed, and after it is
// closed before the visit ends: a complete cycle's final prize shows 1.5 s after its last door.
constexpr double kQuietSeconds = 2.5;
// A tapped door that neither opens nor says why within this long is given up (no video came).
constexpr double kDoorSeconds = 30;

std::string DoorPath(int door) {
    return std::string(kDoors) + std::to_string(door);
}

// Keeps only digits and dots, so "1,250 TOKENS" becomes "1250" and gives 1250, and "$0.50" gives
// 0.5. Signs, separators and letters are dropped.
std::optional<double> AmountIn(const std::string& text) {
    std::string number;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') {
            number.push_back(c);
        }
    }
    // Without a digit strtod would give 0, which could not be told from a shown amount of zero.
    if (number.find_first_of("0123456789") == std::string::npos) {
        return std::nullopt;
    }
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

bool ChestAutoplay::Shown(std::string_view path) const {
    return ButtonTaps::Find(*world_, path) != nullptr;
}

std::string ChestAutoplay::TextAt(std::string_view path) const {
    platform::GameObject* object = ButtonTaps::Find(*world_, path);
    const auto* text = object ? object->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->text : std::string();
}

// A press that fails is no error: the reason goes to waitingFor and a later Step tries again,
// which gives a button time to settle. A press that succeeds restarts the quiet time, since
// something may still follow from it.
bool ChestAutoplay::Press(std::string_view path, const char* what, std::string& waitingFor) {
    if (taps_->Press(path) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Autoplay: pressed {}", path);
        quietSince_ = -1;
        return true;
    }
    waitingFor = fmt::format("{} ({})", what, taps_->lastReason());
    return false;
}

// Clearing tried_ lets the doors tapped in the last visit be tapped again.
void ChestAutoplay::Restart() {
    stage_ = Stage::Opening;
    visit_ = {};
    tried_.clear();
    pending_ = 0;
    quietSince_ = -1;
}

// Callers fill in only the fields that were won; the others stay zero and add nothing.
void ChestAutoplay::Add(const Totals& won) {
    for (Totals* sum : {&totals_, &visit_}) {
        sum->opened += won.opened;
        sum->items += won.items;
        sum->tokens += won.tokens;
        sum->money += won.money;
    }
}

bool ChestAutoplay::Step(std::string& waitingFor) {
    if (stage_ == Stage::Done) {
        return false;
    }
    if (Shown(kBusy)) {
        waitingFor = "the chest's answer";
        return true;
    }
    const double now = world_->time().timeAsDouble();
    if (Shown(kPrize)) {
        // The claim button's presence tells that the cover is gone; until then each look tries the
        // reveal button.
        if (!Shown(kClaim)) {
            Press(kReveal, "the final prize's cover", waitingFor);
            return true;
        }
        // The claim button may need several looks before it takes a tap; the flag keeps the amount
        // from being added at each of them.
        if (!prizeCounted_) {
            prizeCounted_ = true;
            // A cycle without items shows no amount: nothing was won.
            if (Shown(kPrizeAmount)) {
                if (auto tokens = AmountIn(TextAt(kPrizeAmount))) {
                    Add({.tokens = std::llround(*tokens)});
                    platform::log::Info("Autoplay: a final prize of {} tokens", *tokens);
                }
            }
        }
        if (Press(kClaim, "the final prize's claim button", waitingFor)) {
            prizeCounted_ = false;
        }
        return true;
    }
    if (Shown(kNotEnough)) {
        Press(kNotEnoughOk, "the play-more-cards notice's OK button", waitingFor);
        // Set even when the OK tap did not go through. If the stage stayed at Opening, the launch
        // button would be pressed again once the notice closed, bringing the visit back to the
        // same point.
        stage_ = Stage::Leaving;
        return true;
    }
    if (Shown(kCalendar)) {
        // Only Opening advances here. Leaving has to stay, or a calendar waiting for its back
        // button would be searched for doors again.
        stage_ = stage_ == Stage::Opening ? Stage::Visiting : stage_;
        return StepCalendar(waitingFor);
    }
    switch (stage_) {
        case Stage::Opening:
            if (!Shown(kLaunch)) {
                // The promotion does not run for this player.
                stage_ = Stage::Done;
                return false;
            }
            Press(kLaunch, "the chests' launch button", waitingFor);
            return true;
        case Stage::Visiting:
        case Stage::Leaving:
            // A negative value means the clock is not running. If the first idle look is at 100.0
            // s, the visit ends at the first look from 102.5 s on, unless a successful press
            // resets it.
            if (quietSince_ < 0) {
                quietSince_ = now;
            }
            if (now - quietSince_ < kQuietSeconds) {
                waitingFor = "a final prize to show";
                return true;
            }
            stage_ = Stage::Done;
            return false;
        case Stage::Done:
            break;
    }
    return false;
}

// Takes the pop-ups before the page with the doors and returns true on each path: the visit can
// end only in Step, once the calendar is gone.
bool ChestAutoplay::StepCalendar(std::string& waitingFor) {
    const double now = world_->time().timeAsDouble();
    if (Shown(kReward)) {
        // Both texts are read before the tap, which may close the pop-up, and counted only if the
        // tap was made, so looks spent waiting add nothing.
        const std::string heading = TextAt(kRewardHeading);
        const std::string amount = TextAt(kRewardAmount);
        if (Press(kBank, "the reward's bank button", waitingFor)) {
            const double value = AmountIn(amount).value_or(0);
            if (heading.find("MONEY") != std::string::npos) {
                Add({.money = value});
            } else {
                Add({.tokens = std::llround(value)});
            }
            platform::log::Info("Autoplay: banked a chest's {}", amount);
        }
        return true;
    }
    if (Shown(kWarningAccept)) {
        Press(kWarningAccept, "the final door's accept button", waitingFor);
        return true;
    }
    if (Shown(kError)) {
        if (Press(kErrorOk, "the chest error's OK button", waitingFor)) {
            // The door stays in tried_, so it is not tapped again in this visit.
            pending_ = 0;
        }
        return true;
    }
    if (Shown(kRulesContinue)) {
        Press(kRulesContinue, "the rules page's continue button", waitingFor);
        return true;
    }
    if (!Shown(kPage)) {
        waitingFor = "the calendar's page";
        return true;
    }
    if (pending_ != 0) {
        platform::GameObject* door = ButtonTaps::Find(*world_, DoorPath(pending_));
        const auto* button = door ? door->GetComponent<platform::ui::Button>() : nullptr;
        // A button that no longer takes presses is the sign of an opened door. This is tested
        // before the time limit, so a door that opened behind a long-lasting pop-up still counts.
        if (button && !button->IsInteractable()) {
            CountOpened(pending_);
            pending_ = 0;
        } else if (now - pendingSince_ > kDoorSeconds) {
            platform::log::Info("Autoplay: door {} did not open", pending_);
            pending_ = 0;
        } else {
            waitingFor = fmt::format("door {} to open", pending_);
            return true;
        }
    }
    if (stage_ == Stage::Visiting) {
        bool rewarded = false;
        if (const int door = NextDoor(rewarded); door != 0) {
            if (Press(DoorPath(door), rewarded ? "a door offered for a video" : "a free door", waitingFor)) {
                // Recorded only for a tap that was made; otherwise the next look chooses a door
                // afresh.
                tried_.insert(door);
                pending_ = door;
                pendingSince_ = now;
                platform::log::Info("Autoplay: tapped door {}{}", door, rewarded ? " (for a video)" : "");
            }
            return true;
        }
        // No door is left to tap, but the last one may have completed a cycle, so the calendar
        // stays open for the quiet time first.
        if (quietSince_ < 0) {
            quietSince_ = now;
        }
        if (now - quietSince_ < kQuietSeconds) {
            waitingFor = "a final prize to show";
            return true;
        }
        stage_ = Stage::Leaving;
    }
    // Tried at each look until the calendar is gone; the successful tap resets quietSince_, so
    // Step then waits a full quiet time of its own.
    Press(kBack, "the calendar's back button", waitingFor);
    return true;
}

// Two passes over the doors, first those without an active video badge, then those with one. With
// door 2 offered for a video and door 5 free, it returns 5, and 2 once 5 is in tried_. `rewarded`
// is written only when a door is found.
int ChestAutoplay::NextDoor(bool& rewarded) const {
    for (bool video : {false, true}) {
        for (int door = 1; door <= kDoorCount; ++door) {
            if (tried_.count(door) > 0) {
                continue;
            }
            platform::GameObject* object = ButtonTaps::Find(*world_, DoorPath(door));
            const auto* button = object ? object->GetComponent<platform::ui::Button>() : nullptr;
            if (!button || !button->IsInteractable()) {
                continue;
            }
            platform::GameObject* badge = object->FindChild("WatchAdIcon");
            // The badge object may exist but be switched off, so its presence alone does not mark
            // a video door.
            const bool forVideo = badge != nullptr && badge->activeSelf();
            if (forVideo == video) {
                rewarded = video;
                return door;
            }
        }
    }
    return 0;
}

// Reads the door's picture as it is after opening, so it is called only once the button has
// stopped taking presses. A door without an image counts as opened, without an item.
void ChestAutoplay::CountOpened(int door) {
    platform::GameObject* object = ButtonTaps::Find(*world_, DoorPath(door));
    const auto* face = object ? object->GetComponent<platform::ui::Image>() : nullptr;
    // Behind an item door is one of the item icons, the reels' symbols.
    const bool item = face != nullptr && face->sprite.starts_with("symbol_");
    Add({.opened = 1, .items = item ? 1 : 0});
    platform::log::Info("Autoplay: door {} opened{}", door, item ? ", an item" : "");
}

}  // namespace devtools
