#include "cards/GameplayController.h"

#include <algorithm>
#include <utility>

#include "app/events/PotentialAdEvent.h"
#include "app/events/SlotCompleteEvent.h"
#include "backend/AWS.h"
#include "backend/ConnectionChecker.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardPictures.h"
#include "cards/ClaimOutbox.h"
#include "cards/ImageInfo.h"
#include "cards/SlotMenuController.h"
#include "cards/SpinDealer.h"
#include "cards/SpinRewardClaim.h"
#include "cards/WinType.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "wallet/CurrencyConroller.h"

namespace cards {
namespace {

namespace log = platform::log;
using platform::text::FormatGeneral;

constexpr const char* kPlacementGameplayToLobby = "gameplayToLobby";

// This helper and the two after it skip unset references, so a screen without one of its labels or
// pictures can still be played.
void SetText(const platform::Ref<platform::ui::Text>& text, std::string value) {
    if (text) {
        text->text = std::move(value);
    }
}

void SetPicture(const platform::Ref<platform::ui::Image>& image, const std::string& picture) {
    if (image) {
        image->sprite = picture;
    }
}

void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// Empty while no currency is chosen; amounts then show without a symbol in front.
std::string CurrencySymbol() {
    const auto& chosen = wallet::CurrencyConroller::currency;
    return chosen ? chosen->symbol : std::string();
}

// The chosen currency's money symbol on the reels, or empty while no currency artwork is known.
std::string MoneySymbolPicture() {
    const auto& artwork = wallet::CurrencyConroller::curencyImage;
    return artwork ? artwork->normalImage : std::string();
}

}  // namespace

// A generator set in `random` takes precedence; without one the platform's default is used.
platform::Random& GameplayController::Rng() const {
    return random ? *random : platform::Random::Default();
}

void GameplayController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(BG);
    map.Remap(title);
    map.Remap(winImage);
    map.Remap(spinBtn);
    map.Remap(bottomText);
    map.Remap(spinAmountText);
    map.Remap(jackpotText);
    map.Remap(machine);
    for (auto& object : _iosWinningAmountObjs) {
        map.Remap(object);
    }
    map.Remap(got3PopUp);
    map.Remap(got3PopupImage);
    map.Remap(got3PopupText);
    map.Remap(got3PopupFinishAnimation);
    map.Remap(BankButton);
    map.Remap(QuickCloseButton);
    for (auto& slot : slots) {
        map.Remap(slot);
    }
    map.Remap(coinAnimations);
    map.Remap(colorController);
}

// Joins the card's own symbols, one money symbol and the generic ones, in that order: 5 card
// symbols and 3 generic ones give 9. It works on copies, so neither the card nor currencyRow
// changes. CheckPlayable and OpenCard both build their list here, which is why a passed check also
// holds for the later deal.
std::vector<RowInformation> GameplayController::SymbolsFor(const SlotMachine& card) const {
    std::vector<RowInformation> symbols = card.SpecificRows;
    RowInformation money = currencyRow;
    // Without currency artwork the money symbol keeps the picture already set in currencyRow.
    if (std::string picture = MoneySymbolPicture(); !picture.empty()) {
        money.rowImage = std::move(picture);
    }
    symbols.push_back(std::move(money));
    symbols.insert(symbols.end(), genericRows.begin(), genericRows.end());
    return symbols;
}

// Changes nothing on the screen, so CardDealCheck can call it for lobby buttons while no card is
// open.
platform::Status GameplayController::CheckPlayable(const SlotMachine& card) const {
    if (!card.ServerInfo) {
        return platform::Error{"the card has no state from the backend"};
    }
    return SpinDealer::CheckDealable(SymbolsFor(card), card.ServerInfo->outcomes);
}

// ---- opening and hiding

void GameplayController::OnEnable() {
    OpenCard();
}

void GameplayController::OnDisable() {
    // Only the strips are emptied here; the card, the dealt stops and the flags stay as they are
    // until OpenCard resets them.
    for (const auto& slot : slots) {
        if (slot && slot->spinner) {
            slot->spinner->ClearRows();
        }
    }
}

void GameplayController::OpenCard() {
    card_.reset();
    openMachine_ = nullptr;
    played = false;
    restSeenAtStep_.reset();
    closingPopUp_ = false;
    leaving_ = false;
    spinEnds.clear();
    HideWinPopup();

    SlotMachine* card = currentMachine;
    if (!card) {
        log::Error("{}the card play screen opened with no card to play", kLogPrefix);
        StartCoroutine(ReturnUnopened());
        return;
    }
    // Checked before anything shows, so a card that cannot be dealt is never half set up.
    if (platform::Status playable = CheckPlayable(*card); !playable) {
        log::Error("{}the card {} cannot be played: {}", kLogPrefix, card->MachineName,
                   playable.error().message);
        StartCoroutine(ReturnUnopened());
        return;
    }
    card_ = card->ServerInfo;
    openMachine_ = card;

    if (backend::AWS::Instance) {
        backend::AWS::Instance->RecordTransition(card->MachineName);
    }
    rows = SymbolsFor(*card);
    ShowCard(*card, *card_);

    // Every set-up shuffles `rows` in place, so the stops dealt below index its final order.
    for (const auto& slot : slots) {
        if (!slot || !slot->spinner) {
            log::Error("{}a reel of the card play screen is missing", kLogPrefix);
            continue;
        }
        slot->spinner->shownPictures = CardPictures::LoadedSymbols(*card);
        if (platform::Status built = slot->spinner->SetUpRows(rows); !built) {
            log::Error("{}{}", kLogPrefix, built.error().message);
        }
    }
    auto dealt = SpinDealer::Deal(rows, card_->outcomes, Rng());
    if (!dealt) {
        // The check above passed on the same symbols, so only a broken invariant gets here.
        log::Error("{}dealing {} failed: {}", kLogPrefix, card->MachineName, dealt.error().message);
    } else {
        spinEnds = std::move(dealt).value();
    }
    // The card left before this one kept its button off after its last spin.
    if (spinBtn) {
        spinBtn->SetInteractable(true);
    }

    if (SeenHowToPay && !SeenHowToPay->Value()) {
        if (backend::GameSettings::instance) {
            backend::GameSettings::instance->ShowHelp();
        } else {
            log::Error("{}no game settings component to show the help screen", kLogPrefix);
        }
        SeenHowToPay->Set(true);
    }
}

void GameplayController::ShowCard(const SlotMachine& card, const Slot& state) {
    SetPicture(BG, CardPictures::Background(card));
    SetPicture(title, CardPictures::Logo(card));
    if (auto jackpot = SpinDealer::JackpotIndex(card.SpecificRows)) {
        SetPicture(winImage, CardPictures::Symbol(card, card.SpecificRows[static_cast<size_t>(*jackpot)]));
    }
    for (const auto& object : _iosWinningAmountObjs) {
        SetShown(object, false);
    }
    SetText(jackpotText, "= <b>" + CurrencySymbol() + "</b>" + std::to_string(state.mainPrize) + " Jackpot");
    ShowRemainingSpins(static_cast<int32_t>(state.outcomes.size()) - state.spinsDoneOnMachine);
    SetText(bottomText, "Press To Spin!");
    // Shown again after the last card faded them out as it left.
    for (platform::ui::Text* text : {spinAmountText.get(), bottomText.get()}) {
        if (text) {
            text->SetRendererColor(platform::Color::White());
        }
    }
    if (colorController) {
        colorController->slotMachineColour = card.slotMachineColor;
        colorController->spinBtnStandColour = card.spinBtnStandColor;
        colorController->SetMachines();
    }
}

void GameplayController::ShowRemainingSpins(int32_t remaining) const {
    const size_t total = card_ ? card_->outcomes.size() : 0;
    SetText(spinAmountText, std::to_string(remaining) + "/" + std::to_string(total));
}

// A card that cannot be played goes straight back to the lobby, once the slide that brought the
// screen in has ended (going back in the middle of a slide would be undone by its end).
platform::Routine GameplayController::ReturnUnopened() {
    SetText(bottomText, "This card cannot be played");
    if (spinBtn) {
        spinBtn->SetInteractable(false);
    }
    app::UiStateMachine* screens = machine.get();
    if (!screens) {
        log::Error("{}no screen machine to go back to the lobby with", kLogPrefix);
        co_return;
    }
    const platform::GameObject* screen = &gameObject();
    const platform::Time& clock = world().time();
    // The wait has a deadline, so a slide that never makes this screen current cannot hold the
    // player here.
    const double giveUpAt = clock.realtimeAsDouble() + kSlideWaitLimitSeconds;
    co_await platform::WaitUntil([screens, screen, &clock, giveUpAt] {
        return screens->currentState() == screen || clock.realtimeAsDouble() >= giveUpAt;
    });
    if (screens->currentState() != screen) {
        log::Warning("{}the card play screen never became current; going back all the same", kLogPrefix);
    }
    app::UiStateMachine::isAnimating = false;
    screens->GoBack();
}

// A card with no spin left goes back to the lobby as it came, after as long as a finished card takes.
platform::Routine GameplayController::ReturnUnplayed() {
    co_await platform::WaitForSeconds(kLeaveDelaySeconds);
    app::UiStateMachine::isAnimating = false;
    if (machine) {
        machine->GoBack();
    } else {
        log::Error("{}no screen machine to go back to the lobby with", kLogPrefix);
    }
}

// ---- spinning

void GameplayController::Spin() {
    if (!backend::ConnectionChecker::CheckOnline()) {
        return;
    }
    if (!card_) {
        log::Error("{}Spin with no card open", kLogPrefix);
        return;
    }
    if (played || closingPopUp_ || leaving_) {
        log::Warning("{}Spin while a spin is under way is ignored", kLogPrefix);
        return;
    }
    if (spinBtn) {
        spinBtn->SetInteractable(false);
    }
    log::Info("passed connection check in Spin");
    app::UiStateMachine::isAnimating = true;

    amount = 0;
    winType = 0;
    show3Hit = false;
    if (spinBtn) {
        if (auto* press = spinBtn->GetComponent<app::AnimationSequence>()) {
            press->DoSequence();
        }
    }
    SetText(bottomText, "Wait for it...");

    const auto total = static_cast<int32_t>(card_->outcomes.size());
    const auto next = std::find_if(spinEnds.begin(), spinEnds.end(),
                                   [](const SpinSetUp& spin) { return spin.info && !spin.info->isClaimed; });
    if (total - 1 < card_->spinsDoneOnMachine || next == spinEnds.end()) {
        // A card received with every spin played but not marked complete. Nothing was played here, so
        // it is not reported complete; the screen has no way back of its own, so it goes back by itself.
        SetText(bottomText, "Done");
        log::Warning("{}the card {} has no spin left", kLogPrefix, openMachine_->MachineName);
        app::UiStateMachine::isAnimating = false;
        leaving_ = true;
        StartCoroutine(ReturnUnplayed());
        return;
    }
    played = true;
    restSeenAtStep_.reset();
    curentSpin = static_cast<int32_t>(next - spinEnds.begin());
    ApplyWinSequence();
    StartCoroutine(SpinReels());
    ShowRemainingSpins(total - 1 - card_->spinsDoneOnMachine);
}

void GameplayController::ApplyWinSequence() {
    SlotMenuController* lobby = SlotMenuController::instance.get();
    if (!lobby) {
        log::Error("{}no lobby to read the win sequence from", kLogPrefix);
        return;
    }
    SpinSetUp& spin = spinEnds[static_cast<size_t>(curentSpin)];
    // The backend counts a spin once its claim is in, and claims go one at a time: the spins whose
    // claims are still out come on top of the count of the last answer.
    int64_t spinCount = lobby->localSpinsPlayed;
    if (ClaimOutbox* outbox = ClaimOutbox::instance.get()) {
        const std::string player = backend::AWS::Instance ? backend::AWS::Instance->UserId() : std::string();
        spinCount += static_cast<int64_t>(outbox->Outstanding(player));
    }
    for (const Sequence& entry : lobby->slotSequence()) {
        if (entry.spinNumber != spinCount) {
            continue;
        }
        log::Info("testing - hit {}", entry.spinNumber);
        const std::string picture = MoneySymbolPicture();
        const auto money = std::find_if(rows.begin(), rows.end(), [&](const RowInformation& row) {
            return !picture.empty() && row.rowImage == picture;
        });
        if (money == rows.end()) {
            log::Error("{}no money symbol on the reels for the money win of {}", kLogPrefix,
                       FormatGeneral(entry.amount));
            continue;
        }
        money->amount = entry.amount;
        const auto index = static_cast<int32_t>(money - rows.begin());
        spin.endSprites = {index, index, index};
        spin.info->winType = static_cast<int32_t>(WinType::money);
        spin.info->amount = entry.amount;
    }
}

platform::Routine GameplayController::SpinReels() {
    const SpinSetUp spin = spinEnds[static_cast<size_t>(curentSpin)];
    log::Info("testing - Sending off {}", spin.info->winType);

    // Kept by the outbox before the reels move, and not waited for: the result shows from the dealt
    // symbols, and the outbox sends the claim until the backend has answered it.
    ClaimOutbox* outbox = ClaimOutbox::instance.get();
    if (outbox && backend::AWS::Instance) {
        SpinRewardClaim claim{.FBid = backend::AWS::Instance->UserId(),
                              .machineName = openMachine_->MachineName,
                              .machineSpinNumber = curentSpin,
                              .winType = spin.info->winType,
                              .amount = FormatGeneral(spin.info->amount)};
        platform::Ref<GameplayController> self(this);
        outbox->Add(std::move(claim),
                    [self, sent = ++spinsSent_](const std::string& error,
                                                std::optional<wallet::WalletAndTotalCardsPlayed> answer) {
                        if (self) {
                            self->OnClaimAnswered(sent, error, std::move(answer));
                        }
                    });
    } else {
        log::Error("{}no {}: the spin of {} is not claimed", kLogPrefix,
                   outbox ? "backend client" : "claim outbox", openMachine_->MachineName);
    }

    for (size_t reel = 0; reel < slots.size(); ++reel) {
        SlotController* payline = slots[reel].get();
        if (payline && payline->spinner) {
            const std::string& picture = rows[static_cast<size_t>(spin.endSprites[reel])].rowImage;
            if (platform::Status started = payline->spinner->StartSpin(picture); !started) {
                log::Error("{}{}", kLogPrefix, started.error().message);
            }
        }
        co_await platform::WaitForSeconds(kReelStartInterval);
    }
}

void GameplayController::OnClaimAnswered(uint64_t spin, const std::string& error,
                                         std::optional<wallet::WalletAndTotalCardsPlayed> answer) {
    if (!error.empty() || !answer) {
        // Refused for good (the outbox has logged it); the reels still show the dealt result.
        log::Warning("{}spin claim failed: {}", kLogPrefix, error);
        return;
    }
    // The outbox has set the lobby's spin count.
    _mostRecentWallet = answer;
    if (coinAnimations) {
        coinAnimations->newTotalMoney = answer->money;
        coinAnimations->newTotalToken = answer->coins;
        // A slow answer, after its spin's coins flew with the balances before it: the wallet would
        // show them until the next win.
        if (spin <= spinsFinished_) {
            coinAnimations->AnnounceLateTotals();
        }
    }
    log::Info("coins: {} money: {} spins: {}", answer->coins, FormatGeneral(answer->money),
              answer->spinsDone);
}

// ---- the result

void GameplayController::Update() {
    if (!played) {
        return;
    }
    for (const auto& slot : slots) {
        if (slot && slot->spinner && slot->spinner->spinning) {
            return;
        }
    }
    // The paylines learn their symbols in the physics step, and a frame may have none: the last
    // reel's final move is only seen once a step has run after it.
    const int64_t steps = world().time().fixedStepCount();
    if (!restSeenAtStep_) {
        restSeenAtStep_ = steps;
        return;
    }
    if (steps <= *restSeenAtStep_) {
        return;
    }
    restSeenAtStep_.reset();
    ReadResult();
}

// The pointer leads into `rows` and is good only until that list is rebuilt for the next card;
// null when no symbol has the picture.
const RowInformation* GameplayController::SymbolNamed(const std::string& picture) const {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const RowInformation& row) { return row.rowImage == picture; });
    return found == rows.end() ? nullptr : &*found;
}

void GameplayController::ReadResult() {
    // Cleared at once, or Update would read the same result again on the next frame.
    played = false;
    // Set whether or not the backend has answered the claim, so a failed call does not make the
    // same stop play twice.
    spinEnds[static_cast<size_t>(curentSpin)].info->isClaimed = true;

    std::vector<const ImageInfo*> shown;
    for (const auto& slot : slots) {
        shown.push_back(slot ? slot->currentImage.get() : nullptr);
    }
    // Guards the comparison below, which reads three entries and follows each pointer; it
    // short-circuits when this is false.
    const bool allShown = shown.size() == 3 && std::all_of(shown.begin(), shown.end(),
                                                           [](const ImageInfo* image) { return image; });
    if (!allShown) {
        log::Error("{}a reel shows no symbol on its payline; the spin counts as lost", kLogPrefix);
    }
    const bool threeEqual =
        allShown && shown[0]->nameImage == shown[1]->nameImage && shown[1]->nameImage == shown[2]->nameImage;

    SetText(bottomText, "Spin Again!");
    if (!threeEqual) {
        if (backend::AWS::Instance) {
            backend::AWS::Instance->RecordEvent(openMachine_->MachineName, "Nothing_Won");
        }
        FinishSpin();
        return;
    }

    show3Hit = true;
    // The rows on the reels hold copies of the symbols taken when the strips were built; a money win
    // of the win sequence changed the amount of the card's own list since, so that one is read.
    const RowInformation* symbol = SymbolNamed(shown[1]->nameImage);
    // If the list has no symbol with this picture, the copy on the strip is used instead.
    const RowInformation& middle = symbol ? *symbol : shown[1]->info;
    amount = middle.amount;
    std::string kind;
    // Tested before the type because a jackpot symbol can be of either type. It pays the card's
    // main prize as money: a jackpot symbol of type tokens with amount 10 on a card with mainPrize
    // 500 is a money win of 500.
    if (middle.prizeWinner) {
        type = wallet::MovementEnd::money;
        winType = static_cast<int32_t>(WinType::jackpot);
        amount = static_cast<float>(card_->mainPrize);
        kind = "Money";
    } else if (middle.type == PrizeType::tokens) {
        type = wallet::MovementEnd::token;
        winType = static_cast<int32_t>(WinType::tokens);
        kind = "Tokens";
    } else {
        type = wallet::MovementEnd::money;
        winType = static_cast<int32_t>(WinType::money);
        kind = "Money";
    }
    // Reads `type` and `amount`, so it has to come after the branches above have set them.
    RecordWin(kind);
    ShowWinPopup();
}

void GameplayController::RecordWin(const std::string& kind) {
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        log::Error("{}no backend client to record {}_Won", kLogPrefix, kind);
        return;
    }
    const bool tokens = type == wallet::MovementEnd::token;
    // Stays without a value for tokens, which have no currency; a money win with no currency
    // chosen records an empty name instead.
    std::optional<std::string> currencyName;
    if (!tokens) {
        const auto& chosen = wallet::CurrencyConroller::currency;
        currencyName = chosen ? chosen->name : std::string();
    }
    // Before the first claim answer of this run there is no balance to report: 0 is recorded.
    float balance = 0;
    if (_mostRecentWallet) {
        // The balance of the latest answered claim. If this spin's claim is still open, it is the
        // balance from before the win.
        balance = tokens ? static_cast<float>(_mostRecentWallet->coins) : _mostRecentWallet->money;
    }
    aws->RecordEvent(openMachine_->MachineName, kind + "_Won", amount, currencyName, balance);
    // The app event log's "won" entry is written once the push and analytics service is part of the
    // game; until then there is nothing to write it to.
}

// ---- the win pop-up

void GameplayController::ShowWinPopup() {
    if (winType == static_cast<int32_t>(WinType::tokens)) {
        SetPicture(got3PopupImage, bigToken);
        SetText(got3PopupText, FormatGeneral(amount));
        SetShown(got3PopUp, true);
        SetShown(BankButton, false);
        SetShown(QuickCloseButton, true);
        StartCoroutine(ClosePopUp());
        return;
    }
    if (winType == static_cast<int32_t>(WinType::jackpot)) {
        SetPicture(got3PopupImage, CardPictures::Winner(*openMachine_));
    } else {
        const auto& artwork = wallet::CurrencyConroller::curencyImage;
        SetPicture(got3PopupImage, artwork ? artwork->glowingImage : std::string());
    }
    SetText(got3PopupText, CurrencySymbol() + platform::text::FormatCustom(amount, "0.00"));
    SetShown(got3PopUp, true);
    SetShown(BankButton, true);
    SetShown(QuickCloseButton, false);
}

void GameplayController::HideWinPopup() {
    SetShown(got3PopUp, false);
}

void GameplayController::CallClosePopUp() {
    // A second press during the closing is ignored; it would add the finish listeners again, and
    // the coins would fly and the spin be counted twice.
    if (!got3PopUp || !got3PopUp->activeSelf() || closingPopUp_) {
        return;
    }
    StartCoroutine(ClosePopUp());
}

platform::Routine GameplayController::ClosePopUp() {
    // Set before the first wait, so that CallClosePopUp and Spin are refused from the moment
    // closing starts.
    closingPopUp_ = true;
    if (BankButton && BankButton->activeSelf()) {
        BankButton->SetActive(false);
    }
    app::AnimationSequence* finish = got3PopupFinishAnimation.get();
    const bool jackpot = winType == static_cast<int32_t>(WinType::jackpot);
    // Without the animation there is no completion to wait for, so the same two steps run
    // directly: first the coins, then the end of the spin or of the card.
    if (!finish) {
        log::Error("{}the win pop-up has no finish animation; closing it at once", kLogPrefix);
        FlyCoins();
        if (jackpot) {
            LeaveCard();
        } else {
            FinishSpin();
        }
        co_return;
    }
    // These two serve this pop-up only: finishing the spin, or leaving the card, removes them.
    platform::Ref<GameplayController> self(this);
    // The coins are registered ahead of the finishing step, as in the direct calls above, because
    // FinishSpin counts on the flight having been started when it completes the tweens.
    finish->OnComplete.AddListener(*this, [self] {
        if (self) {
            self->FlyCoins();
        }
    });
    finish->OnComplete.AddListener(*this, [self, jackpot] {
        if (!self) {
            return;
        }
        if (jackpot) {
            self->LeaveCard();
        } else {
            self->FinishSpin();
        }
    });
    if (winType == static_cast<int32_t>(WinType::tokens)) {
        co_await platform::WaitForSeconds(kTokenPopupSeconds);
    }
    // Started last, once both listeners are in place, so its completion cannot be missed.
    finish->DoSequence();
}

void GameplayController::FlyCoins() {
    HideWinPopup();
    if (coinAnimations) {
        // `type` was set by ReadResult and tells whether money or tokens fly; the totals come from
        // OnClaimAnswered if the claim has been answered by now.
        coinAnimations->DoAnimation(type);
    } else {
        log::Error("{}no coin flight to pay the win into the wallet", kLogPrefix);
    }
}

// ---- finishing

void GameplayController::FinishSpin() {
    // Counts every claim sent so far as finished, so an answer that arrives from now on is treated
    // as late.
    spinsFinished_ = spinsSent_;
    closingPopUp_ = false;
    app::UiStateMachine::isAnimating = false;
    if (app::AnimationSequence* finish = got3PopupFinishAnimation.get()) {
        // Completes every tween of the game, the coin flight just started included.
        finish->ResetTween();
        finish->OnComplete.RemoveAllListeners();
    }
    // The count is raised on the card state itself, and both the remaining label and the end of
    // the card depend on it. With 10 outcomes the tenth spin makes it 10, which is no longer below
    // the total, and the card is left.
    ++card_->spinsDoneOnMachine;
    if (card_->spinsDoneOnMachine < static_cast<int32_t>(card_->outcomes.size())) {
        if (spinBtn) {
            spinBtn->SetInteractable(true);
        }
    } else {
        LeaveCard();
    }
}

void GameplayController::LeaveCard() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    // A finished card's counter and prompt ("0/10", "Spin Again!") say nothing while the screen
    // slides away: they fade out before it moves.
    for (platform::ui::Text* text : {spinAmountText.get(), bottomText.get()}) {
        if (text) {
            text->CrossFadeAlpha(0, kLeaveFadeSeconds, false);
        }
    }
    spinsFinished_ = spinsSent_;
    closingPopUp_ = false;
    if (app::AnimationSequence* finish = got3PopupFinishAnimation.get()) {
        finish->OnComplete.RemoveAllListeners();
    }
    StartCoroutine(LeaveCardRoutine());
}

platform::Routine GameplayController::LeaveCardRoutine() {
    // The event goes out before the delay, so listeners learn of the completed card while its
    // screen is still up. It carries the definition pointer, which outlives this screen.
    EventCallbacks::SlotCompleteEvent completed(openMachine_);
    completed.FireEvent();
    co_await platform::WaitForSeconds(kLeaveDelaySeconds);
    // The ad moment is announced only when the remote configuration has switched ad triggers on,
    // and before the screen goes back.
    if (backend::GameStatusChecker::UseAdTriggers) {
        EventCallbacks::PotentialAdEvent adMoment(kPlacementGameplayToLobby);
        adMoment.FireEvent();
    }
    // After a jackpot this is what ends the animating state set by Spin, as FinishSpin has not
    // run.
    app::UiStateMachine::isAnimating = false;
    if (machine) {
        machine->GoBack();
    } else {
        log::Error("{}no screen machine to go back to the lobby with", kLogPrefix);
    }
}

}  // namespace cards
