#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/animation/AnimationSequence.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/BoolVar.h"
#include "cards/ColorController.h"
#include "cards/RowInformation.h"
#include "cards/Slot.h"
#include "cards/SlotController.h"
#include "cards/SlotMachine.h"
#include "cards/SpinSetUp.h"
#include "platform/core/Result.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "wallet/CurrencyAnimation.h"
#include "wallet/MovementEnd.h"
#include "wallet/WalletAndTotalCardsPlayed.h"

namespace cards {

// Card play: one card on three reels. Showing the screen opens the card the lobby made current and
// deals every spin from its outcomes. A spin claims its reward at the backend as the reels start, lets
// them run to the dealt symbols and reads the result off their paylines: three equal symbols win, with
// a pop-up and a coin flight into the wallet. After the card's last spin, or right after a jackpot, the
// card is reported complete and the screen goes back to the lobby.
//
// One spin runs at a time: the spin button stays off, and going back stays locked, from Spin until the
// spin is finished.
class GameplayController : public platform::Behaviour<GameplayController> {
  public:
    static constexpr const char* kLogPrefix = "Gameplay - ";
    static constexpr double kReelStartInterval = 0.2;
    static constexpr double kTokenPopupSeconds = 0.75;
    static constexpr double kLeaveDelaySeconds = 1;
    // How long the finished card's counter and prompt take to fade out as it leaves.
    static constexpr float kLeaveFadeSeconds = 0.25f;
    // How long a card that cannot be played waits for the screen's slide before going back anyway.
    static constexpr double kSlideWaitLimitSeconds = 5;

    // The card to play, set by the lobby's card button before the screen opens. A built-in definition,
    // which lives for the whole run.
    static inline SlotMachine* currentMachine = nullptr;

    // ---- settings
    platform::Ref<platform::ui::Image> BG;
    platform::Ref<platform::ui::Image> title;
    // Shows the card's jackpot symbol.
    platform::Ref<platform::ui::Image> winImage;
    // Its action is Spin.
    platform::Ref<platform::ui::Button> spinBtn;
    platform::Ref<platform::ui::Text> bottomText;
    platform::Ref<platform::ui::Text> spinAmountText;
    platform::Ref<platform::ui::Text> jackpotText;
    // The screen machine, for going back to the lobby.
    platform::Ref<app::UiStateMachine> machine;
    // Hidden whenever a card opens.
    std::vector<platform::Ref<platform::GameObject>> _iosWinningAmountObjs;
    platform::Ref<platform::GameObject> got3PopUp;
    platform::Ref<platform::ui::Image> got3PopupImage;
    platform::Ref<platform::ui::Text> got3PopupText;
    // Plays the pop-up out; the pop-up is hidden once it has played.
    platform::Ref<app::AnimationSequence> got3PopupFinishAnimation;
    // Bank closes a money or jackpot pop-up (CallClosePopUp); a token pop-up shows QuickClose and
    // closes by itself.
    platform::Ref<platform::GameObject> BankButton;
    platform::Ref<platform::GameObject> QuickCloseButton;
    // The money symbol; its picture becomes the chosen currency's at play time.
    RowInformation currencyRow;
    // The picture of a token win's pop-up.
    std::string bigToken;
    // Symbols on the reels of every card.
    std::vector<RowInformation> genericRows;
    // The three reels' paylines, left to right.
    std::vector<platform::Ref<SlotController>> slots;
    platform::Ref<wallet::CurrencyAnimation> coinAnimations;
    platform::Ref<ColorController> colorController;
    platform::Ref<app::BoolVar> SeenHowToPay;
    // Deals come from here; the game's default source when null.
    platform::Random* random = nullptr;

    // ---- run time
    // The open card's symbols; every reel is built from this list, in its final shuffled order.
    std::vector<RowInformation> rows;
    // One per outcome of the open card.
    std::vector<SpinSetUp> spinEnds;
    int32_t curentSpin = 0;
    // A spin is running and its result has not been read.
    bool played = false;
    // The last spin showed three equal symbols.
    bool show3Hit = false;
    wallet::MovementEnd type = wallet::MovementEnd::money;
    float amount = 0;
    int32_t winType = 0;
    // The latest spin-claim answer of this run.
    std::optional<wallet::WalletAndTotalCardsPlayed> _mostRecentWallet;

    // The spin button's action.
    void Spin();
    // Starts closing the win pop-up: the Bank button's action.
    void CallClosePopUp();

    // The symbols a card is played with, before the reels shuffle them: its own, the money symbol in
    // the chosen currency's picture, then the shared ones.
    std::vector<RowInformation> SymbolsFor(const SlotMachine& card) const;
    // Whether the card's outcomes can be shown on the reels; the message says why not.
    platform::Status CheckPlayable(const SlotMachine& card) const;
    // A card is open on the screen.
    bool isOpen() const { return card_ != nullptr; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Watches the reels: once none turns, the running spin's result is read.
    void Update() override;

  private:
    void OpenCard();
    void ShowCard(const SlotMachine& card, const Slot& state);
    void ApplyWinSequence();
    void ReadResult();
    void RecordWin(const std::string& kind);
    void ShowWinPopup();
    void HideWinPopup();
    void FlyCoins();
    void FinishSpin();
    void LeaveCard();
    void ShowRemainingSpins(int32_t remaining) const;
    // `spin` numbers the spin the claim was sent for, counted over this component's life.
    void OnClaimAnswered(uint64_t spin, const std::string& error,
                         std::optional<wallet::WalletAndTotalCardsPlayed> answer);
    const RowInformation* SymbolNamed(const std::string& picture) const;
    platform::Random& Rng() const;

    platform::Routine SpinReels();
    platform::Routine ClosePopUp();
    platform::Routine LeaveCardRoutine();
    platform::Routine ReturnUnopened();
    platform::Routine ReturnUnplayed();

    // The open card's state in the lobby's card state; spinEnds point into its outcomes, and holding
    // it keeps them alive even when the lobby replaces its state meanwhile.
    std::shared_ptr<Slot> card_;
    SlotMachine* openMachine_ = nullptr;
    bool closingPopUp_ = false;
    bool leaving_ = false;
    // The fixed step count when the running spin's reels were first seen at rest; the paylines have
    // seen them there once a later step has run.
    std::optional<int64_t> restSeenAtStep_;
    // Spins sent off so far, and how many of them have finished (their result shown, their coins
    // launched). A claim answered after its spin finished brings balances that no flight will
    // announce any more.
    uint64_t spinsSent_ = 0;
    uint64_t spinsFinished_ = 0;
};

}  // namespace cards
