#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "devtools/AchievementsAutoplay.h"
#include "devtools/BackendBalances.h"
#include "devtools/ButtonTaps.h"
#include "devtools/ChestAutoplay.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/EngineSystem.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace devtools {

// Plays the day as a new player would, by tapping the screen's own buttons (ButtonTaps) and reading
// only what the screen shows: answers the consent pop-up (age confirmed, targeted ads allowed), closes
// every ad once its close button shows, signs in as a guest through the prompts, chooses the first currency,
// opens every card the lobby offers, accepts the rewarded offer a card opens behind, spins until the
// card is left, banks money wins and closes the pop-ups. When the lobby offers extra cards for a
// rewarded ad it watches one and plays them, until the lobby says none remain (or no ad comes after a
// few presses, as with ads that never load); then the wallet's display is compared with the balances
// the backend keeps, and the run ends.
//
// The backend's balances are also fetched once the lobby first shows, before any card is opened: what
// the backend paid during the run (the end's balances less the start's, so a day begun in an earlier
// run counts only what this run played) must add up to the wins the cards showed, or a win shown and
// never paid would go unnoticed while wallet and backend agree with each other.
//
// It writes one line per card and a last line with the totals to `out`, and quits the world when the
// day is played. It gives up, with a reason, on an error screen, when a card is left without a spin,
// when nothing moves on the screen for `stallSeconds`, when the wallet and the backend disagree, and
// when the wins shown and the backend's payments disagree.
class Autoplay final : public platform::EngineSystem {
  public:
    using BalancesFetch = std::function<void(BalancesCompletion)>;
    // Moves the backend's clock on by a number of seconds.
    using ClockMove = std::function<void(int64_t seconds, std::function<void(platform::Status)> done)>;

    struct Options {
        // Game seconds without any change on the screen (its screens, the wallet, the card's texts)
        // before the run gives up. Longer than any wait of the game itself.
        double stallSeconds = 90;
        // Game seconds the wallet must show the same amounts before they are read at the end: the
        // coin flights and the counters finish first.
        double walletSettleSeconds = 2;
        // While it says so, no tap is made and the run does not end: screenshots of each screen are
        // taken before the next tap changes it.
        std::function<bool()> holdWhile = {};
        // While it says so, the wallet is not read at the end: answers still on their way (a spin's
        // claim is not waited for by the game) may change it.
        std::function<bool()> answersPending = {};
        // Once the day is played and checked: open the cash-out entry and the token trade, and claim
        // what a reached threshold allows, typing this address into the form.
        bool cashOut = false;
        std::string cashOutEmail = "autoplay@tarrowin.test";
        // Days played: after each but the last the backend's clock is moved a day on (`moveClock`)
        // and the game starts again, as a player back the next day.
        int days = 1;
        ClockMove moveClock = {};
    };

    Autoplay(platform::World& world, BalancesFetch fetchBalances, std::ostream& out, Options options);
    Autoplay(platform::World& world, BalancesFetch fetchBalances, std::ostream& out)
        : Autoplay(world, std::move(fetchBalances), out, Options{}) {}

    // The day was played and the wallet matched the backend.
    bool succeeded() const { return phase_ == Phase::Succeeded; }
    // Why the run could not go on, one line; empty while it goes on or when it succeeded.
    const std::string& failure() const { return failure_; }
    // Ends a run that was stopped from outside before it was over; no-op once it is over.
    void Abandon(const std::string& reason);

    int cardsPlayed() const { return cards_; }
    int spins() const { return spins_; }
    int adsWatched() const { return ads_; }

    void Input(platform::World& world) override;

  private:
    enum class Phase {
        Playing,
        Chests,
        NextDay,
        Settling,
        Checking,
        Claiming,
        CashingOut,
        Succeeded,
        Failed
    };
    // The steps of the cash-out, in order.
    enum class CashOutStep { OpenEntry, PressCashOut, MoneyAnswer, OpenTrade, TradeAnswer, Done };
    struct Card {
        std::string name;
        int spins = 0;
        int64_t tokensWon = 0;
        double moneyWon = 0;
        int wins = 0;
        bool opened = false;
    };

    void Play();
    void VisitChests();
    void StartNextDay();
    bool CheckErrorScreens();
    bool WatchAd();
    bool AnswerConsent();
    bool AcceptContinue();
    bool UnlockExtraCards();
    bool TapHelp();
    bool SignIn();
    bool ChooseCurrency();
    void PlayCard();
    bool OpenNextCard();
    bool LobbyIsDone() const;
    bool StartingBalancesKnown();
    void FinishCard();
    void Settle();
    void CheckBalances(const platform::Result<Balances>& balances);
    void WatchForStall();
    // The achievements and the link task, once the day's play is checked (AchievementsAutoplay).
    void Claim();
    void CashOut();
    // Types the address into the form and sends it; true once the answer is shown, with `result`.
    bool SendForm(std::string& result);
    void FinishCashOut();
    std::string ScreenSignature() const;
    std::string ShownScreen() const;
    void Fail(const std::string& reason);
    void Say(const std::string& line);

    platform::GameObject* Find(std::string_view path) const;
    std::string TextAt(std::string_view path) const;

    platform::World* world_;
    BalancesFetch fetchBalances_;
    std::ostream* out_;
    Options options_;
    ButtonTaps taps_;
    AchievementsAutoplay claims_;
    bool claimsDone_ = false;
    ChestAutoplay chests_;
    int day_ = 1;
    bool clockMoveAsked_ = false;
    // The lobby of the day before, until the scene loaded again has replaced it.
    platform::Ref<platform::GameObject> lastDaysLobby_;
    Phase phase_ = Phase::Playing;
    std::string failure_;

    // What the last tap that was wanted and not made waited for, for the stall guard's reason.
    std::string waitingFor_;
    std::string signature_;
    double lastChange_ = 0;
    double lastLook_ = -1;

    std::optional<Card> card_;
    bool winShown_ = false;
    bool currencyConfirmed_ = false;
    int cards_ = 0;
    // Cards played on the days before this one.
    int cardsBeforeToday_ = 0;
    int spins_ = 0;
    // Ads closed after they showed.
    int ads_ = 0;
    // Presses of the extra cards' watch button since a card was last played.
    int extraPresses_ = 0;
    int cardsAtExtraPress_ = 0;
    double lastExtraPress_ = 0;
    bool extraGivenUp_ = false;
    // The wins the cards showed, over the whole run.
    int64_t tokensWon_ = 0;
    double moneyWon_ = 0;

    std::optional<Balances> startingBalances_;
    bool startingBalancesAsked_ = false;

    CashOutStep cashOutStep_ = CashOutStep::OpenEntry;
    bool formSent_ = false;
    std::string moneyResult_;
    std::string tokenResult_;
    std::string finalLine_;

    std::string walletShown_;
    double walletSince_ = 0;
    int64_t tokensShown_ = 0;
    double moneyShown_ = 0;
};

}  // namespace devtools
