/*
 * Plays the game through its own screens, one look per input frame: Input hands the frame to the
 * current phase's method, which finds objects by path, presses what is due and returns. Playing
 * leads to Chests, then back to Playing through NextDay while days remain, else to Settling and
 * Checking. These two run again after Claiming, and then the run succeeds or goes on to
 * CashingOut. Totals won from cards and chests build up across the days, and CheckBalances holds
 * them against the backend's balances. Fail ends an unfinished run from any phase, so callbacks
 * and methods look at phase_ again before they act.
 */
#include "devtools/Autoplay.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace devtools {

namespace {

// The main scene's screens, by the names a player's taps find them under.
constexpr std::string_view kLoadingScreen = "MainCanvas/LoadingScreen";
// While this shows, the lobby counts neither as ready for the starting balances nor as done.
constexpr std::string_view kBusy = "MainCanvas/BusyOverlay/Panel";
constexpr std::string_view kPrompts = "MainCanvas/Prompts";
constexpr std::string_view kSignInError = "MainCanvas/Prompts/FBLoginPrompt/ErrorText";
// The prompts of a guest's sign-in, the one on top first.
constexpr std::string_view kSignInTaps[] = {
    "MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin",
    "MainCanvas/Prompts/FacebookAccountWarning/Dialog/GuestLogin",
    "MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn",
};
constexpr std::string_view kHelpClose = "MainCanvas/HelpScreen/CloseButton";
constexpr std::string_view kRatingPrompt = "MainCanvas/RatingPopups/RatingPopup";
constexpr std::string_view kRatingLater = "MainCanvas/RatingPopups/RatingPopup/Panel/LaterButton";
// The help's first page leads on to the second, whose button closes it.
constexpr std::string_view kHelpNext = "MainCanvas/HelpScreen/Page1/NextButton";
// The consent pop-up: the age toggle goes on first, then targeted ads are allowed.
constexpr std::string_view kConsentPopup = "MainCanvas/GDPRPopup";
constexpr std::string_view kAgeToggle = "MainCanvas/GDPRPopup/Dialog/AgeToggle";
constexpr std::string_view kAllowAds = "MainCanvas/GDPRPopup/Dialog/AllowButton";
constexpr std::string_view kAgeErrorClose = "MainCanvas/GDPRPopup/AgeError/Dialog/CloseButton";
// An ad of the game's ad network covers everything until its close button shows and is pressed.
constexpr std::string_view kFullScreenAd = "AdNetworkCanvas/FullScreenAd";
constexpr std::string_view kAdClose = "AdNetworkCanvas/FullScreenAd/CloseButton";
// A card that opens for a rewarded ad opens behind this offer; its watch button shows the ad.
constexpr std::string_view kContinuePopup = "MainCanvas/AdPopups/ContinuePopup";
constexpr std::string_view kContinueWatch = "MainCanvas/AdPopups/ContinuePopup/Panel/WatchButton";
constexpr std::string_view kCurrencyPopup = "MainCanvas/CurrencyChoice/CurrencyPopup";
// One of these showing ends the run in the phases that call CheckErrorScreens, which reads the
// reason from the screen's Title and Message children.
constexpr std::string_view kErrorScreens[] = {
    "MainCanvas/Popups/NotLoading",
    "MainCanvas/Popups/ServersDown",
    "MainCanvas/Popups/UpdateRequired",
    "MainCanvas/Popups/Offline",
};
constexpr std::string_view kLobby = "MainCanvas/Screens/Menu";
constexpr std::string_view kCardPages = "MainCanvas/Screens/Menu/SlotsScreen/Pages";
constexpr std::string_view kNoCardsLeft = "MainCanvas/Screens/Menu/NoMore";
// Shown instead of the notice that the day is over while extra cards may still be unlocked.
constexpr std::string_view kExtraCards = "MainCanvas/Screens/Menu/NoMore/NoticeArea/ExtraCards";
constexpr std::string_view kExtraCardsWatch =
    "MainCanvas/Screens/Menu/NoMore/NoticeArea/ExtraCards/WatchAdButton";
// Presses of the extra cards' watch button without a card dealt before they are given up (no ad
// loads, or the backend deals none), and the game seconds between two: longer than the ad network's
// wait before it loads again after a failed load.
constexpr int kExtraCardPresses = 4;
constexpr double kExtraCardPressSeconds = 3.5;
constexpr std::string_view kCardPlay = "MainCanvas/Screens/Gameplay";
constexpr std::string_view kSpinButton = "MainCanvas/Screens/Gameplay/SpinStand/SpinButton";
constexpr std::string_view kCardStatus = "MainCanvas/Screens/Gameplay/Status";
constexpr std::string_view kSpinsLeft = "MainCanvas/Screens/Gameplay/SpinsLeft";
constexpr std::string_view kWinPopup = "MainCanvas/Screens/Gameplay/WinPopup";
constexpr std::string_view kWinAmount = "MainCanvas/Screens/Gameplay/WinPopup/Panel/Amount";
// Its presence is what makes PlayCard count a win as money rather than tokens.
constexpr std::string_view kBankButton = "MainCanvas/Screens/Gameplay/WinPopup/Panel/BankButton";
constexpr std::string_view kForcedCashOut = "MainCanvas/Screens/ForcedCashOut";
constexpr std::string_view kForcedLater = "MainCanvas/Screens/ForcedCashOut/Panel/LaterButton";
constexpr std::string_view kCashOutEntryButton = "MainCanvas/Screens/Menu/EntryRow/CashOutEntry";
constexpr std::string_view kCashOutEntry = "MainCanvas/Screens/CashOut";
constexpr std::string_view kCashOutButton = "MainCanvas/Screens/CashOut/CashOutButton";
constexpr std::string_view kTokenTradeButton = "MainCanvas/Screens/CashOut/TokenTradeButton";
constexpr std::string_view kNotEnoughMoney = "MainCanvas/Screens/NotEnoughMoney";
constexpr std::string_view kNotEnoughOk = "MainCanvas/Screens/NotEnoughMoney/Panel/OkButton";
constexpr std::string_view kNotEnoughText = "MainCanvas/Screens/NotEnoughMoney/Panel/Message";
constexpr std::string_view kCashOutForm = "MainCanvas/Screens/CashOutForm";
constexpr std::string_view kFormAmount = "MainCanvas/Screens/CashOutForm/Panel/Amount";
constexpr std::string_view kEmailInput = "MainCanvas/Screens/CashOutForm/Panel/EmailInput";
constexpr std::string_view kSendButton = "MainCanvas/Screens/CashOutForm/Panel/CashoutButton";
// Besides being watched for progress, this text tells SendForm that a claim was refused.
constexpr std::string_view kSendLabel = "MainCanvas/Screens/CashOutForm/Panel/CashoutButton/Label";
constexpr std::string_view kFormSuccess = "MainCanvas/Screens/CashOutForm/SuccessPopup";
constexpr std::string_view kFormDone = "MainCanvas/Screens/CashOutForm/SuccessPopup/Panel/DoneButton";
constexpr std::string_view kFormBack = "MainCanvas/Screens/CashOutForm/BackButton";
constexpr std::string_view kTokenTrade = "MainCanvas/Screens/TokenTrade";
constexpr std::string_view kTradeRedeem = "MainCanvas/Screens/TokenTrade/RedeemButton";
constexpr std::string_view kTradeStatus = "MainCanvas/Screens/TokenTrade/Status";
constexpr std::string_view kTradeBack = "MainCanvas/Screens/TokenTrade/BackButton";
// Settle waits for this text and the money's to stand still, then reads the amounts that are
// compared with the backend's.
constexpr std::string_view kWalletTokens = "MainCanvas/WalletBar/Tokens";
constexpr std::string_view kWalletMoney = "MainCanvas/WalletBar/Money";
// Screens whose showing or hiding is progress, besides the texts.
constexpr std::string_view kWatchedScreens[] = {
    kLoadingScreen,
    kBusy,
    kCurrencyPopup,
    kLobby,
    kNoCardsLeft,
    kCardPlay,
    kWinPopup,
    kForcedCashOut,
    kCashOutEntry,
    kNotEnoughMoney,
    kCashOutForm,
    kFormSuccess,
    kTokenTrade,
    "MainCanvas/Screens/SideMenu",
    "MainCanvas/Screens/Achievements",
    "MainCanvas/Screens/FreeTokens",
    "MainCanvas/HelpScreen",
    "MainCanvas/HelpScreen/Page2",
    "MainCanvas/RatingPopups/RatingPopup",
    "MainCanvas/Prompts/FBLoginPrompt",
    "MainCanvas/Prompts/GuestWarningPrompt",
    "MainCanvas/Prompts/SignInLoading",
    kConsentPopup,
    "MainCanvas/GDPRPopup/AgeError",
    kContinuePopup,
    kExtraCards,
    kFullScreenAd,
    kAdClose,
};
// A change in one of these alone counts as progress, so a loading text or a spin count that still
// moves keeps the stall guard from ending the run.
constexpr std::string_view kWatchedTexts[] = {
    "MainCanvas/LoadingScreen/ProgressText",
    "MainCanvas/LoadingScreen/DoingText",
    kCardStatus,
    kSpinsLeft,
    kWalletTokens,
    kWalletMoney,
    kSendLabel,
};

// The number in a displayed amount ("1,234", "$0.35", "A$12.50"); none when it shows no digit.
std::optional<double> AmountIn(const std::string& text) {
    // Digits, dots and a minus ahead of them are kept and the rest is dropped: "$1,234.50" becomes
    // "1234.50" and reads as 1234.5. A minus after the first kept character is dropped too.
    std::string number;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && number.empty())) {
            number.push_back(c);
        }
    }
    // Texts such as "-" or "." leave characters but no number. strtod would give 0 for them, which
    // would pass as a real amount.
    if (number.find_first_of("0123456789") == std::string::npos) {
        return std::nullopt;
    }
    // strtod stops where the number cannot go on, so a second dot ends it: "1.2.3" reads as 1.2.
    return std::strtod(number.c_str(), nullptr);
}

// Gathers buttons depth first, so the list keeps the order of the hierarchy and its front is the
// first button in it. A hidden object, or one about to be destroyed, is skipped together with
// everything beneath it.
void CollectButtons(platform::GameObject& object, std::vector<platform::GameObject*>& out) {
    if (!object.activeInHierarchy() || object.IsDestroyPending()) {
        return;
    }
    if (object.GetComponent<platform::ui::Button>()) {
        out.push_back(&object);
        // The search stops at a button, so one nested inside another is not listed by itself.
        return;
    }
    for (const auto& child : object.children()) {
        CollectButtons(*child, out);
    }
}

// Line breaks are replaced one for one, so "\r\n" becomes two spaces. This keeps a reason or a
// result on a single line of output.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

// The claims and the chests work through this object's taps_, and claims_ is also built from
// fetchBalances_ and options_. Members are initialized in the order the class declares them, not
// in the order written here, so these must be declared ahead of claims_ and chests_.
Autoplay::Autoplay(platform::World& world, BalancesFetch fetchBalances, std::ostream& out, Options options)
    : world_(&world),
      fetchBalances_(std::move(fetchBalances)),
      out_(&out),
      options_(std::move(options)),
      taps_(world),
      claims_(world, taps_, fetchBalances_, options_.answersPending),
      chests_(world, taps_) {}

platform::GameObject* Autoplay::Find(std::string_view path) const {
    return ButtonTaps::Find(*world_, path);
}

// The result is empty both when nothing is found at the path and when the object has no Text, so a
// caller cannot tell a missing label from a blank one.
std::string Autoplay::TextAt(std::string_view path) const {
    platform::GameObject* object = Find(path);
    const auto* text = object ? object->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->text : std::string();
}

// The line goes to the run's stream, flushed by std::endl so that a reader sees it at once, and to
// the log as well.
void Autoplay::Say(const std::string& line) {
    *out_ << "autoplay: " << line << std::endl;
    platform::log::Info("Autoplay: {}", line);
}

// The first outcome stands: after a success or a failure later reasons are dropped, so failure_
// keeps the original cause. It only sets the state and asks the world to quit, so the caller still
// has to return by itself.
void Autoplay::Fail(const std::string& reason) {
    if (phase_ == Phase::Succeeded || phase_ == Phase::Failed) {
        return;
    }
    phase_ = Phase::Failed;
    failure_ = OneLine(reason);
    platform::log::Error("Autoplay: {}", failure_);
    world_->RequestQuit();
}

// Ends the run from outside under the same rules as a failure met here, so it changes nothing once
// the run is over.
void Autoplay::Abandon(const std::string& reason) {
    Fail(reason);
}

void Autoplay::Input(platform::World& /*world*/) {
    switch (phase_) {
        case Phase::Playing:
            Play();
            break;
        case Phase::Chests:
            VisitChests();
            break;
        case Phase::NextDay:
            StartNextDay();
            break;
        case Phase::Settling:
            Settle();
            break;
        // Nothing is pressed in this phase. The answer to the fetch begun in Settle moves it on,
        // and the stall guard ends the wait if the answer stays out while the screen stands still.
        case Phase::Checking:
            WatchForStall();
            break;
        case Phase::Claiming:
            Claim();
            break;
        case Phase::CashingOut:
            CashOut();
            break;
        case Phase::Succeeded:
        case Phase::Failed:
            break;
    }
}

// ---- watching the screen

std::string Autoplay::ScreenSignature() const {
    // One digit for each watched screen, then each watched text behind a bar, as in "0010|12|340"
    // for four screens and two texts. Only whether it equals the last signature matters.
    std::string signature;
    for (std::string_view path : kWatchedScreens) {
        signature.push_back(Find(path) ? '1' : '0');
    }
    for (std::string_view path : kWatchedTexts) {
        signature += '|';
        signature += TextAt(path);
    }
    return signature;
}

// The screen a person looks at, for reasons.
std::string Autoplay::ShownScreen() const {
    // The first match wins: error screens, then the win pop-up, card play and the overlays, then
    // the first active prompt. With none of them the answer falls back to the lobby, whether or
    // not the lobby is found.
    for (std::string_view path : kErrorScreens) {
        if (Find(path)) {
            return std::string(path);
        }
    }
    for (std::string_view path : {kWinPopup, kCardPlay, kCurrencyPopup, kBusy, kLoadingScreen}) {
        if (Find(path)) {
            return std::string(path);
        }
    }
    if (platform::GameObject* prompts = Find(kPrompts)) {
        for (const auto& child : prompts->children()) {
            if (child->activeInHierarchy()) {
                return std::string(kPrompts) + "/" + child->name();
            }
        }
    }
    return Find(kNoCardsLeft) ? std::string(kNoCardsLeft) : std::string(kLobby);
}

// Fails the run when the signature has stayed the same for longer than stallSeconds of real time.
// It may therefore change phase_, and the methods that call it check the phase before they go on.
void Autoplay::WatchForStall() {
    const double now = world_->time().realtimeAsDouble();
    // A few looks a second are plenty to see a screen that has not changed for a minute and more.
    constexpr double kLookEvery = 0.25;
    if (lastLook_ >= 0 && now - lastLook_ < kLookEvery) {
        return;
    }
    lastLook_ = now;
    std::string signature = ScreenSignature();
    // Any difference starts the time again. waitingFor_ is not part of the signature, so going
    // from one wait to another on an unchanged screen does not count as progress.
    if (signature != signature_) {
        signature_ = std::move(signature);
        lastChange_ = now;
        return;
    }
    if (now - lastChange_ > options_.stallSeconds) {
        Fail(fmt::format("stalled: nothing changed for {:.0f} s on {}{}", options_.stallSeconds,
                         ShownScreen(),
                         waitingFor_.empty() ? std::string() : ", waiting for " + waitingFor_));
    }
}

// Returns true when it has just ended the run, and the caller must then stop. An empty title or
// message is left out of the reason together with its colon.
bool Autoplay::CheckErrorScreens() {
    for (std::string_view path : kErrorScreens) {
        if (Find(path)) {
            std::string title = TextAt(std::string(path) + "/Title");
            std::string message = TextAt(std::string(path) + "/Message");
            Fail(fmt::format("the game shows an error screen ({}){}{}", path,
                             title.empty() ? "" : ": " + title, message.empty() ? "" : ": " + message));
            return true;
        }
    }
    if (Find(kSignInError)) {
        Fail("the sign-in failed: " + TextAt(kSignInError));
        return true;
    }
    return false;
}

// ---- playing

void Autoplay::Play() {
    // The order of the checks matters: errors and the stall guard, then what can cover the game,
    // then the card in play, and the lobby last. The first one that applies ends the look, so the
    // effect of a press is judged by a later look at the screen.
    if (CheckErrorScreens()) {
        return;
    }
    WatchForStall();
    // The stall guard may just have failed the run, and nothing should be pressed after that.
    if (phase_ != Phase::Playing) {
        return;
    }
    // Cleared only after the stall guard has run, so that its reason can still name what the
    // previous look waited for.
    waitingFor_.clear();
    // The hold comes after the stall guard, so a hold that never ends on an unchanged screen still
    // ends the run.
    if (options_.holdWhile && options_.holdWhile()) {
        waitingFor_ = "a screenshot to be taken";
        return;
    }
    // Set when a new day begins. While it tests true nothing is pressed, since the ended day's
    // lobby could otherwise be taken for the new day's and end that day at once.
    if (lastDaysLobby_) {
        waitingFor_ = "the game to start again";
        return;
    }
    // Each of these returns true when its screen shows, even if it could only wait, and the ones
    // after it are then not asked. The ad comes first because it covers the rest.
    if (WatchAd() || AnswerConsent() || TapHelp() || SignIn() || ChooseCurrency()) {
        return;
    }
    // Asked once an install has played enough; a player in the middle of the day puts it off.
    if (Find(kRatingPrompt)) {
        if (taps_.Press(kRatingLater) != ButtonTaps::Outcome::Pressed) {
            waitingFor_ = "the rating prompt's Not now button (" + taps_.lastReason() + ")";
        }
        return;
    }
    // Offered by itself when a balance reached its threshold: the day comes first.
    if (Find(kForcedCashOut)) {
        if (taps_.Press(kForcedLater) != ButtonTaps::Outcome::Pressed) {
            waitingFor_ = "the forced cash-out's Later button (" + taps_.lastReason() + ")";
        }
        return;
    }
    if (AcceptContinue()) {
        return;
    }
    if (Find(kCardPlay)) {
        PlayCard();
        return;
    }
    // Card play was seen for this card and is gone now, which is what ends a card. One that was
    // tapped but has not come up yet falls through to the wait below.
    if (card_ && card_->opened) {
        FinishCard();
        return;
    }
    // Without this wait the look would go on to the lobby and could tap another card, replacing
    // the one that is still opening.
    if (card_) {
        waitingFor_ = "the card " + card_->name + " to open";
        return;
    }
    // No card may be opened from the lobby before these are in, since CheckBalances measures the
    // whole run against them.
    if (!StartingBalancesKnown()) {
        return;
    }
    if (OpenNextCard()) {
        return;
    }
    // Cards on the pages go first. Extra cards are asked for only when none is left to open, and
    // the day ends only when neither step has anything to do.
    if (UnlockExtraCards()) {
        return;
    }
    if (LobbyIsDone()) {
        // Equal counts mean that no card was finished today, for example 12 before the day and 12
        // now. That is reported but is no failure.
        if (cards_ == cardsBeforeToday_) {
            Say("nothing left to play today");
        }
        phase_ = Phase::Chests;
    }
}

bool Autoplay::TapHelp() {
    // Despite its name, close holds the first page's next button when that is found, and the
    // closing button only otherwise.
    platform::GameObject* close = Find(kHelpNext);
    close = close ? close : Find(kHelpClose);
    if (!close) {
        return false;
    }
    if (taps_.Press(close) != ButtonTaps::Outcome::Pressed) {
        waitingFor_ = "the help's close button (" + taps_.lastReason() + ")";
    }
    return true;
}

bool Autoplay::WatchAd() {
    // The answer is true for as long as the ad shows, even before its close button does, so
    // nothing beneath the ad is pressed.
    if (!Find(kFullScreenAd)) {
        return false;
    }
    platform::GameObject* close = Find(kAdClose);
    if (!close) {
        waitingFor_ = "the ad's close button";
        return true;
    }
    if (taps_.Press(close) == ButtonTaps::Outcome::Pressed) {
        // Counts presses of the close button that went through, not ads that were opened.
        ++ads_;
        platform::log::Info("Autoplay: closed an ad");
    } else {
        waitingFor_ = "the ad's close button (" + taps_.lastReason() + ")";
    }
    return true;
}

bool Autoplay::AnswerConsent() {
    if (!Find(kConsentPopup)) {
        return false;
    }
    // One press is chosen for each look: the age error's close button if it shows, else the toggle
    // while it is off, else the allow button. A pop-up whose toggle is off thus takes at least two
    // looks.
    std::string_view path = kAllowAds;
    if (Find(kAgeErrorClose)) {
        path = kAgeErrorClose;
    } else if (platform::GameObject* toggle = Find(kAgeToggle);
               toggle && toggle->GetComponent<platform::ui::Toggle>() &&
               !toggle->GetComponent<platform::ui::Toggle>()->isOn()) {
        path = kAgeToggle;
    }
    if (taps_.Press(Find(path)) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Autoplay: pressed {}", path);
    } else {
        waitingFor_ = fmt::format("{} ({})", path, taps_.lastReason());
    }
    return true;
}

bool Autoplay::SignIn() {
    // Only the first button found is tried, which keeps to the list's order from the top down. If
    // it cannot be pressed yet the look still ends, so no prompt beneath it is tapped.
    for (std::string_view path : kSignInTaps) {
        platform::GameObject* button = Find(path);
        if (!button) {
            continue;
        }
        if (taps_.Press(button) == ButtonTaps::Outcome::Pressed) {
            platform::log::Info("Autoplay: pressed {}", path);
        } else {
            waitingFor_ = fmt::format("{} ({})", path, taps_.lastReason());
        }
        return true;
    }
    return false;
}

bool Autoplay::ChooseCurrency() {
    platform::GameObject* popup = Find(kCurrencyPopup);
    if (!popup) {
        // Forgotten once the pop-up is gone, so that one shown later is answered afresh.
        currencyConfirmed_ = false;
        return false;
    }
    if (currencyConfirmed_) {
        // The choice is being saved; the pop-up goes once the backend has it.
        waitingFor_ = "the currency choice to be saved";
        return true;
    }
    std::vector<platform::GameObject*> choices;
    if (platform::GameObject* list = popup->FindChild("Choices")) {
        CollectButtons(*list, choices);
    }
    if (choices.empty()) {
        waitingFor_ = "the currencies to choose from";
        return true;
    }
    // The first choice in the hierarchy is taken, whichever currency it is. Its toggle is looked
    // for on its first child, and the continue button is pressed on a look that finds the toggle
    // on, or finds none.
    platform::GameObject* first = choices.front();
    const platform::GameObject* box = first->childCount() > 0 ? first->GetChild(0) : nullptr;
    const auto* toggle = box ? box->GetComponent<platform::ui::Toggle>() : nullptr;
    if (toggle && !toggle->isOn()) {
        if (taps_.Press(first) == ButtonTaps::Outcome::Pressed) {
            platform::log::Info("Autoplay: chose the currency {}", first->name());
        } else {
            waitingFor_ = "the currency " + first->name() + " (" + taps_.lastReason() + ")";
        }
        return true;
    }
    platform::GameObject* confirm = popup->FindChild("ContinueButton");
    if (taps_.Press(confirm) == ButtonTaps::Outcome::Pressed) {
        currencyConfirmed_ = true;
    } else {
        waitingFor_ = "the currency's continue button (" + taps_.lastReason() + ")";
    }
    return true;
}

bool Autoplay::AcceptContinue() {
    if (!Find(kContinuePopup)) {
        return false;
    }
    if (taps_.Press(kContinueWatch) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Autoplay: accepted the rewarded offer of the card");
    } else {
        waitingFor_ = "the continue pop-up's watch button (" + taps_.lastReason() + ")";
    }
    return true;
}

// The lobby offers extra cards for a rewarded ad: the button is pressed again while no ad came (one
// may still be loading), until cards are dealt or the presses are given up.
bool Autoplay::UnlockExtraCards() {
    // False means that there is nothing to unlock, and Play may then end the day. True keeps the
    // day open while an ad is awaited.
    if (!LobbyIsDone() || !Find(kExtraCards)) {
        return false;
    }
    // A changed count means that cards were finished since the last tries, so the presses did
    // bring some and the count starts over: after three presses and one finished card, four more
    // are allowed.
    if (cards_ != cardsAtExtraPress_) {
        cardsAtExtraPress_ = cards_;
        extraPresses_ = 0;
    }
    if (extraPresses_ >= kExtraCardPresses) {
        if (!extraGivenUp_) {
            extraGivenUp_ = true;
            platform::log::Info("Autoplay: no extra cards after {} presses of the watch button; the day ends",
                                extraPresses_);
        }
        return false;
    }
    const double now = world_->time().realtimeAsDouble();
    // The first press is not delayed. After a press at 10.0 s the next comes at 13.5 s at the
    // earliest.
    if (extraPresses_ > 0 && now - lastExtraPress_ < kExtraCardPressSeconds) {
        waitingFor_ = "a rewarded ad for the extra cards";
        return true;
    }
    if (taps_.Press(kExtraCardsWatch) == ButtonTaps::Outcome::Pressed) {
        // Only a press that went through uses up a try. A button that cannot be pressed yet leaves
        // the count and the time as they are.
        ++extraPresses_;
        lastExtraPress_ = now;
        platform::log::Info("Autoplay: pressed the extra cards' watch button");
    } else {
        waitingFor_ = "the extra cards' watch button (" + taps_.lastReason() + ")";
    }
    return true;
}

// Asked once the lobby shows and no answer is on its way, before the first card opens: nothing the
// backend paid before (an earlier run's play) is then counted as this run's.
bool Autoplay::StartingBalancesKnown() {
    // The balances are kept for the whole run. A new day does not clear them, so from the second
    // day on this returns true at once.
    if (startingBalances_) {
        return true;
    }
    if (startingBalancesAsked_) {
        waitingFor_ = "the backend's balances at the start";
        return false;
    }
    // A lobby found while the loading or busy screen still shows does not count as ready.
    if (!Find(kLobby) || Find(kLoadingScreen) || Find(kBusy)) {
        return false;
    }
    if (options_.answersPending && options_.answersPending()) {
        waitingFor_ = "the answers on their way before the balances at the start";
        return false;
    }
    // Set before the call, so that later looks wait for the answer instead of asking again, even
    // if the answer were to come during the call itself.
    startingBalancesAsked_ = true;
    waitingFor_ = "the backend's balances at the start";
    // The callback holds a bare pointer to this object, which must therefore still exist when the
    // answer comes.
    fetchBalances_([this](platform::Result<Balances> balances) {
        // An answer that comes after the run has ended, for example through a stall, is dropped.
        if (phase_ != Phase::Playing) {
            return;
        }
        if (!balances) {
            Fail("the backend's balances at the start could not be read: " + balances.error().message);
            return;
        }
        startingBalances_ = *balances;
    });
    // False even if the answer is already in: the first card waits for the next look.
    return false;
}

bool Autoplay::OpenNextCard() {
    platform::GameObject* pages = Find(kCardPages);
    if (!pages) {
        return false;
    }
    std::vector<platform::GameObject*> buttons;
    CollectButtons(*pages, buttons);
    // No shown button means no card left to open, and Play then turns to the extra cards or the
    // end of the day.
    if (buttons.empty()) {
        return false;
    }
    platform::GameObject* next = buttons.front();
    if (taps_.Press(next) == ButtonTaps::Outcome::Pressed) {
        // Recorded only when the press went through. PlayCard marks the card as opened once card
        // play shows, and until then Play waits for it.
        card_ = Card{.name = next->name()};
        platform::log::Info("Autoplay: opened the card {}", card_->name);
    } else {
        waitingFor_ = "the card " + next->name() + " (" + taps_.lastReason() + ")";
    }
    return true;
}

void Autoplay::PlayCard() {
    if (!card_) {
        // Card play came up without a card tapped here: it is played all the same.
        card_ = Card{.name = "(a card already open)"};
    }
    // Remembers that card play was really seen, so that its going away can be taken as the card's
    // end.
    card_->opened = true;
    if (Find(kWinPopup)) {
        platform::GameObject* bank = Find(kBankButton);
        // The pop-up stays for many looks, and the flag lets only the first of them count the win:
        // $0.35 shown for 60 frames adds 0.35 once. It is cleared when a look finds card play
        // without the pop-up.
        if (!winShown_) {
            winShown_ = true;
            ++card_->wins;
            // A pop-up without a readable amount still counts as a win but adds nothing, so
            // CheckBalances will find a difference if the backend paid for it.
            const std::optional<double> amount = AmountIn(TextAt(kWinAmount));
            if (!amount) {
                platform::log::Warning("Autoplay: the win pop-up shows no amount: \"{}\"",
                                       TextAt(kWinAmount));
            } else if (bank) {
                card_->moneyWon += *amount;
            } else {
                // Amounts are parsed as floating point while tokens are whole, hence the rounding:
                // "1,234" adds 1234.
                card_->tokensWon += std::llround(*amount);
            }
        }
        if (bank && taps_.Press(bank) != ButtonTaps::Outcome::Pressed) {
            waitingFor_ = "the Bank button (" + taps_.lastReason() + ")";
        } else if (!bank) {
            waitingFor_ = "the win pop-up to close";
        }
        return;
    }
    winShown_ = false;
    platform::GameObject* spin = Find(kSpinButton);
    if (taps_.Press(spin) != ButtonTaps::Outcome::Pressed) {
        waitingFor_ = "the spin button (" + taps_.lastReason() + ")";
        return;
    }
    // A spin that starts turns the button off at once; one that did not start is not counted.
    const auto* button = spin->GetComponent<platform::ui::Button>();
    if (button && !button->IsInteractable()) {
        ++card_->spins;
        ++spins_;
    }
}

void Autoplay::FinishCard() {
    // The card is taken out of card_ first, so that a later look finds none in hand and can open
    // the next.
    Card card = std::move(*card_);
    card_.reset();
    // A finished card must have at least one counted spin. One without ends the run here and is
    // not added to the totals.
    if (card.spins == 0) {
        Fail("the card " + card.name + " was left without a spin");
        return;
    }
    ++cards_;
    // A card's winnings reach the run's totals only here, so CheckBalances sees them only for
    // cards that were finished.
    tokensWon_ += card.tokensWon;
    moneyWon_ += card.moneyWon;
    // Two wins with 500 tokens and 0.35 money between them read "2 wins: 500 tokens, 0.35 money".
    // The comma appears only when both kinds were won.
    std::string won = card.wins == 0 ? std::string("no win")
                                     : fmt::format("{} win{}:", card.wins, card.wins == 1 ? "" : "s");
    if (card.tokensWon > 0) {
        won += fmt::format(" {} tokens", card.tokensWon);
    }
    if (card.moneyWon > 0) {
        won += fmt::format("{} {:.2f} money", card.tokensWon > 0 ? "," : "", card.moneyWon);
    }
    Say(fmt::format("card {} \"{}\": {} spin{}, {}", cards_, card.name, card.spins,
                    card.spins == 1 ? "" : "s", won));
}

bool Autoplay::LobbyIsDone() const {
    // The notice that no cards are left is not enough by itself: with loading, the busy overlay,
    // the currency choice or any active prompt on screen the lobby is not taken as done.
    if (!Find(kNoCardsLeft) || Find(kLoadingScreen) || Find(kBusy) || Find(kCurrencyPopup)) {
        return false;
    }
    if (platform::GameObject* prompts = Find(kPrompts)) {
        for (const auto& child : prompts->children()) {
            if (child->activeInHierarchy()) {
                return false;
            }
        }
    }
    return true;
}

// ---- the chests and the next day

void Autoplay::VisitChests() {
    if (CheckErrorScreens()) {
        return;
    }
    WatchForStall();
    if (phase_ != Phase::Chests) {
        return;
    }
    waitingFor_.clear();
    if (options_.holdWhile && options_.holdWhile()) {
        waitingFor_ = "a screenshot to be taken";
        return;
    }
    if (WatchAd()) {
        return;
    }
    // A final prize can take the tokens over the voucher's cost: the day's end comes first.
    if (Find(kForcedCashOut)) {
        if (taps_.Press(kForcedLater) != ButtonTaps::Outcome::Pressed) {
            waitingFor_ = "the forced cash-out's Later button (" + taps_.lastReason() + ")";
        }
        return;
    }
    // Step is given waitingFor_ to fill in and returns true while the visit goes on, so the
    // results below are read only once it is over.
    if (chests_.Step(waitingFor_)) {
        return;
    }
    // The printed line is about this visit. CheckBalances looks at the whole run and uses totals()
    // instead.
    const ChestAutoplay::Totals& visit = chests_.visit();
    Say(fmt::format("chests opened={} items={} tokens={} money={:.2f}", visit.opened, visit.items,
                    visit.tokens, visit.money));
    // With days at 3, the visit on day 2 leads to another day and the one on day 3 to the final
    // check.
    if (day_ < options_.days) {
        phase_ = Phase::NextDay;
        clockMoveAsked_ = false;
        return;
    }
    phase_ = Phase::Settling;
    // The text that Settle builds holds at least a bar, so it never equals an empty one, and the
    // settling time starts anew.
    walletShown_.clear();
}

void Autoplay::StartNextDay() {
    WatchForStall();
    // Stops both when the move was already asked for and when the stall guard has just ended the
    // run.
    if (clockMoveAsked_ || phase_ != Phase::NextDay) {
        return;
    }
    if (options_.answersPending && options_.answersPending()) {
        waitingFor_ = "the answers on their way before the day ends";
        return;
    }
    // Options without moveClock are accepted until this point, so only a run that reaches a
    // further day fails for lack of it.
    if (!options_.moveClock) {
        Fail("a run of several days needs a backend whose clock can be moved");
        return;
    }
    // Set before the call, so that the frames until the answer comes do not move the clock by a
    // second day.
    clockMoveAsked_ = true;
    waitingFor_ = "the backend's clock to move a day on";
    constexpr int64_t kDaySeconds = 24 * 60 * 60;
    options_.moveClock(kDaySeconds, [this](platform::Status moved) {
        // A run that ended while the clock was being moved stays ended, and the scene is not
        // loaded again.
        if (phase_ != Phase::NextDay) {
            return;
        }
        if (!moved) {
            Fail(moved.error().message);
            return;
        }
        ++day_;
        Say(fmt::format("day {}", day_));
        // As a player back the next day: the game starts again and asks for the day's cards.
        card_.reset();
        // Only the state of a single day is cleared. The winnings and the starting balances stay,
        // because the final check spans all the days.
        winShown_ = false;
        currencyConfirmed_ = false;
        extraPresses_ = 0;
        extraGivenUp_ = false;
        // cards_ runs on across the days. These two marks let the new day tell its own cards from
        // the earlier ones: with 12 finished so far, both become 12.
        cardsAtExtraPress_ = cards_;
        cardsBeforeToday_ = cards_;
        chests_.Restart();
        phase_ = Phase::Playing;
        // Taken before the scene is loaded, while the ended day's lobby is still there to be
        // found.
        lastDaysLobby_ = Find(kLobby);
        world_->LoadScene(world_->activeSceneBuildIndex());
    });
}

// ---- the end

void Autoplay::Settle() {
    // Reads the wallet only after its texts have stood still for walletSettleSeconds, with no hold
    // and no answer on its way, since an amount still changing would not match the backend's.
    WatchForStall();
    if (phase_ != Phase::Settling) {
        return;
    }
    const double now = world_->time().realtimeAsDouble();
    const std::string tokens = TextAt(kWalletTokens);
    const std::string money = TextAt(kWalletMoney);
    const std::string shown = tokens + "|" + money;
    // Any change starts the wait again: with 2 s to settle, a change seen at 10.0 s puts the
    // reading at 12.0 s or later.
    if (shown != walletShown_) {
        walletShown_ = shown;
        walletSince_ = now;
        return;
    }
    // A hold or a pending answer puts the reading off without restarting the settling time.
    if (now - walletSince_ < options_.walletSettleSeconds || (options_.holdWhile && options_.holdWhile()) ||
        (options_.answersPending && options_.answersPending())) {
        return;
    }
    // A wallet label that is not found gives an empty text and so no amount, which fails the run
    // just below.
    const std::optional<double> tokenAmount = AmountIn(tokens);
    const std::optional<double> moneyAmount = AmountIn(money);
    if (!tokenAmount || !moneyAmount) {
        Fail(fmt::format("the wallet shows no amounts (tokens \"{}\", money \"{}\")", tokens, money));
        return;
    }
    tokensShown_ = std::llround(*tokenAmount);
    moneyShown_ = *moneyAmount;
    // The phase must change before the fetch, because CheckBalances ignores an answer that arrives
    // in another phase, even one given at once.
    phase_ = Phase::Checking;
    waitingFor_ = "the backend's balances";
    fetchBalances_([this](platform::Result<Balances> balances) { CheckBalances(balances); });
}

// A run that succeeds comes through here twice: before the claims, and again after them, when
// claims_.tokens() holds what they paid.
void Autoplay::CheckBalances(const platform::Result<Balances>& balances) {
    if (phase_ != Phase::Checking) {
        return;
    }
    if (!balances) {
        Fail("the backend's balances could not be read: " + balances.error().message);
        return;
    }
    // Money is shown to the cent.
    const bool same = balances->tokens == tokensShown_ && std::abs(balances->money - moneyShown_) < 0.005;
    // Less than half a cent of difference is let through: 12.503 in the backend matches a shown
    // 12.50, while 12.51 does not. Tokens must be equal.
    if (!same) {
        Fail(fmt::format(
            "the wallet shows {} tokens and {:.2f} money, the backend has {} tokens and {:.2f} money",
            tokensShown_, moneyShown_, balances->tokens, balances->money));
        return;
    }
    // Both were read with no answer on its way, so a claim still out cannot be counted as lost. What
    // the achievements paid is not the cards'.
    const int64_t tokensPaid = balances->tokens - startingBalances_->tokens - claims_.tokens();
    // Nothing is taken off the money for the claims, since they are counted in tokens only.
    const double moneyPaid = balances->money - startingBalances_->money;
    const int64_t tokensShownWon = tokensWon_ + chests_.totals().tokens;
    const double moneyShownWon = moneyWon_ + chests_.totals().money;
    // From 1,000 tokens at the start to 1,700 now, with 200 paid for claims, 500 are left, and the
    // cards and chests must have shown exactly that many.
    if (tokensPaid != tokensShownWon || std::abs(moneyPaid - moneyShownWon) >= 0.005) {
        Fail(fmt::format(
            "the cards and chests showed {} tokens and {:.2f} money, the backend paid {} tokens and {:.2f} "
            "money during this run",
            tokensShownWon, moneyShownWon, tokensPaid, moneyPaid));
        return;
    }
    // The first pass ends here, with the winnings already checked. Claim sets the flag and goes
    // back to Settling, so the second pass gets beyond this point.
    if (!claimsDone_) {
        phase_ = Phase::Claiming;
        return;
    }
    // Frames and game seconds depend on how fast the answers came, so they stay out of the lines, which
    // a seeded run repeats; the log has them.
    finalLine_ = fmt::format("cards={} spins={} tokens={} money={:.2f} ads={}", cards_, spins_, tokensShown_,
                             moneyShown_, ads_);
    // The final line is already built here, so it keeps the balances from before the cash-out.
    // FinishCashOut prints it later.
    if (options_.cashOut) {
        phase_ = Phase::CashingOut;
        cashOutStep_ = CashOutStep::OpenEntry;
        return;
    }
    phase_ = Phase::Succeeded;
    Say(finalLine_);
    world_->RequestQuit();
}

// ---- the claims

void Autoplay::Claim() {
    if (CheckErrorScreens()) {
        return;
    }
    WatchForStall();
    if (phase_ != Phase::Claiming) {
        return;
    }
    waitingFor_.clear();
    if (options_.holdWhile && options_.holdWhile()) {
        waitingFor_ = "a screenshot to be taken";
        return;
    }
    // The claims do not end the run themselves. Their outcome reaches phase_ only through this
    // switch.
    switch (claims_.Step()) {
        case AchievementsAutoplay::Outcome::Going:
            waitingFor_ = claims_.waitingFor();
            return;
        case AchievementsAutoplay::Outcome::Failed:
            Fail(claims_.failure());
            return;
        case AchievementsAutoplay::Outcome::Done:
            claimsDone_ = true;
            Say(fmt::format("achievements claimed={} tokens={}", claims_.claimed(), claims_.tokens()));
            // The wallet is read and checked again with what the claims paid.
            phase_ = Phase::Settling;
            walletShown_.clear();
            return;
    }
}

// ---- the cash-out

void Autoplay::CashOut() {
    if (CheckErrorScreens()) {
        return;
    }
    WatchForStall();
    if (phase_ != Phase::CashingOut) {
        return;
    }
    waitingFor_.clear();
    if (options_.holdWhile && options_.holdWhile()) {
        waitingFor_ = "a screenshot to be taken";
        return;
    }
    // The steps below do not use the returned value: they move on by what the screen shows, so a
    // press without effect is simply made again on a later look.
    auto press = [this](std::string_view path, const char* what) {
        if (taps_.Press(path) == ButtonTaps::Outcome::Pressed) {
            platform::log::Info("Autoplay: pressed {}", path);
            return true;
        }
        waitingFor_ = fmt::format("{} ({})", what, taps_.lastReason());
        return false;
    };
    // Each look does one step's work. The steps that lead to another screen first check whether it
    // has come up, and press the button that opens it only if not.
    switch (cashOutStep_) {
        case CashOutStep::OpenEntry:
            if (Find(kCashOutEntry)) {
                cashOutStep_ = CashOutStep::PressCashOut;
            } else if (Find(kForcedCashOut)) {
                press(kForcedLater, "the forced cash-out's Later button");
            } else {
                press(kCashOutEntryButton, "the lobby's cash-out button");
            }
            return;
        case CashOutStep::PressCashOut:
            if (Find(kNotEnoughMoney) || Find(kCashOutForm)) {
                cashOutStep_ = CashOutStep::MoneyAnswer;
                // The money form and the token form share this flag, so it is cleared ahead of
                // each.
                formSent_ = false;
            } else {
                press(kCashOutButton, "the cash-out button");
            }
            return;
        case CashOutStep::MoneyAnswer:
            if (Find(kNotEnoughMoney)) {
                // The reason is read on the first look only. While the pop-up stays open, later
                // looks just press its button again.
                if (moneyResult_.empty()) {
                    moneyResult_ = "money not requested (" + OneLine(TextAt(kNotEnoughText)) + ")";
                }
                press(kNotEnoughOk, "the low-balance pop-up's OK button");
                return;
            }
            if (Find(kCashOutForm)) {
                // SendForm is called on each look until it has a result. After that the form is
                // only left, and a filled result keeps it from being sent again.
                if (moneyResult_.empty() && !SendForm(moneyResult_)) {
                    return;
                }
                // Back to the entry for the trade: from the success pop-up through the lobby.
                if (Find(kFormSuccess)) {
                    press(kFormDone, "the success pop-up's Done button");
                } else {
                    press(kFormBack, "the form's Back button");
                }
                return;
            }
            // Neither the pop-up nor the form shows any more, so the money's part is over.
            cashOutStep_ = CashOutStep::OpenTrade;
            return;
        case CashOutStep::OpenTrade:
            if (Find(kTokenTrade)) {
                cashOutStep_ = CashOutStep::TradeAnswer;
                formSent_ = false;
            } else if (Find(kCashOutEntry)) {
                press(kTokenTradeButton, "the token trade button");
            } else {
                // The trade button is on the cash-out entry, so from the lobby the entry has to be
                // opened again first.
                press(kCashOutEntryButton, "the lobby's cash-out button");
            }
            return;
        case CashOutStep::TradeAnswer: {
            // The form is looked for before the redeem button: once it is open it has to be filled
            // in, not asked for again.
            if (Find(kCashOutForm)) {
                if (tokenResult_.empty() && !SendForm(tokenResult_)) {
                    return;
                }
                // The form is left open, since the next look only finishes the run.
                cashOutStep_ = CashOutStep::Done;
                return;
            }
            platform::GameObject* redeem = Find(kTradeRedeem);
            const auto* button = redeem ? redeem->GetComponent<platform::ui::Button>() : nullptr;
            if (button && button->IsInteractable()) {
                press(kTradeRedeem, "the token trade's redeem button");
                return;
            }
            // A redeem button that is missing or turned off ends the trade without a claim, and
            // the screen's status text is given as the reason. The run still succeeds.
            tokenResult_ = "tokens not traded (" + OneLine(TextAt(kTradeStatus)) + ")";
            cashOutStep_ = CashOutStep::Done;
            return;
        }
        case CashOutStep::Done:
            FinishCashOut();
            return;
    }
}

// Takes the open form one action further on each look: focus the e-mail field, enter the address,
// press send, read the answer. It returns true only when result has been filled.
bool Autoplay::SendForm(std::string& result) {
    // Both claims go through the same form, so only the current step tells which one this is.
    const std::string kind = cashOutStep_ == CashOutStep::TradeAnswer ? "tokens" : "money";
    if (!formSent_) {
        platform::GameObject* input = Find(kEmailInput);
        auto* field = input ? input->GetComponent<platform::ui::InputField>() : nullptr;
        if (!field) {
            waitingFor_ = "the form's e-mail field";
            return false;
        }
        // Comparing the text lets each look pick up where the last one stopped, and send is
        // pressed only when the field holds exactly the wanted address.
        if (field->text() != options_.cashOutEmail) {
            // As a player types: the field is tapped, and the keys go to the field that has the focus.
            if (!field->isFocused()) {
                if (taps_.Press(input) != ButtonTaps::Outcome::Pressed) {
                    waitingFor_ = "the form's e-mail field (" + taps_.lastReason() + ")";
                }
                return false;
            }
            platform::GameObject* selected = platform::ui::EventSystem::Of(*world_).currentSelected();
            auto* focused = selected ? selected->GetComponent<platform::ui::InputField>() : nullptr;
            if (focused && focused->isFocused()) {
                // Sending is left to a later look, which compares the text again first.
                focused->InsertText(options_.cashOutEmail);
            }
            return false;
        }
        if (taps_.Press(kSendButton) != ButtonTaps::Outcome::Pressed) {
            waitingFor_ = "the form's send button (" + taps_.lastReason() + ")";
            return false;
        }
        // From here on the looks only read the answer, so the claim is not sent a second time
        // while the answer is out.
        formSent_ = true;
        platform::log::Info("Autoplay: sent the {} cash-out of {}", kind, TextAt(kFormAmount));
        return false;
    }
    if (Find(kFormSuccess)) {
        result = fmt::format("{} requested ({})", kind, TextAt(kFormAmount));
        return true;
    }
    // The label is the sign of a refusal, so this text must stay the same as the game's wording. A
    // refusal is a result like any other and does not fail the run.
    if (TextAt(kSendLabel) == "Try Again") {
        result = kind + " refused (the form says Try Again; see the log)";
        formSent_ = false;
        return true;
    }
    waitingFor_ = "the answer to the " + kind + " claim";
    return false;
}

// The balances are not checked again after the cash-out. The final line is printed last, as it is
// in a run without one.
void Autoplay::FinishCashOut() {
    phase_ = Phase::Succeeded;
    Say("cash-out " + moneyResult_ + "; " + tokenResult_);
    Say(finalLine_);
    world_->RequestQuit();
}

}  // namespace devtools
