#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/Advert.h"
#include "app/events/SlotCompleteEvent.h"
#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "app/values/StringVar.h"
#include "cards/CardDefinitions.h"
#include "cards/Sequence.h"
#include "cards/SlotMachine.h"
#include "cards/SlotsState.h"
#include "cards/User.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"

namespace cards {

// The card lobby, the game's main screen. Once the game settings are in it fetches the player's card
// state, keeps it, and lays out one button for every card of today not yet played, on pages of three.
// It works out when today's cards are renewed, fetches the new ones when that time has passed, offers
// extra cards for a rewarded ad while the backend allows it, and shows a screen of its own when every
// card is played.
//
// It lives on the lobby screen: showing that screen re-checks the refresh time and the pages.
class SlotMenuController : public platform::Behaviour<SlotMenuController> {
  public:
    static constexpr const char* kRatedGameKey = "RatedGame";
    static constexpr int kTargetFrameRate = 60;

    static inline platform::Ref<SlotMenuController> instance;
    // Extra-card refreshes the player may still unlock today.
    static inline int32_t refreshesRemaining = 0;
    // The player's card state and account information are in (a currency is known).
    static inline bool userInfoIsDone = false;
    // After every card state that could be read.
    static inline platform::StaticEvent<> OnStateRecived;
    // A scheduled refresh time has passed and new cards are being fetched.
    static inline platform::StaticEvent<> OnForceRefresh;

    // ---- settings
    // Every built-in card definition.
    std::shared_ptr<CardDefinitions> slots;
    platform::Ref<app::IntVar> coins;
    platform::Ref<app::FloatVars> money;
    platform::Ref<app::IntVar> adSeen;
    platform::Ref<app::StringVar> nextRefreshTimeString;
    // Card button templates, both carrying a SlotButton.
    platform::Ref<platform::GameObject> normalCardButton;
    platform::Ref<platform::GameObject> hugeCardButton;
    // A page of three buttons side by side; its name contains "All".
    platform::Ref<platform::GameObject> threeCardPage;
    // A page whose first child is a column named "Vertical Spacing" (two buttons stacked) beside one
    // huge button; the page's own layout is horizontal.
    platform::Ref<platform::GameObject> oneBigPage;
    // Placed after the last page.
    platform::Ref<platform::GameObject> _disclaimer;
    platform::Ref<platform::GameObject> slotsContainersHolder;
    platform::Ref<platform::GameObject> slotsScreen;
    platform::Ref<platform::GameObject> noMore;
    // Two states of the notice area: no more cards today, and the extra-cards offer.
    platform::Ref<platform::State> notification;
    platform::Ref<platform::State> refreshText;
    std::string _cardsStateFunction = "korvane-dev-getState";
    // The ad facade; none: no rewarded ads, so no extra cards.
    platform::Ref<Pellum::Advert> _advert;
    // Until the ad-card step exists the lobby holds its two pieces: the full-screen blocker a card
    // button turns on while its tap plays (off again whenever the lobby is shown), and the card play
    // screen the button then opens.
    platform::Ref<platform::GameObject> clickBlock;
    platform::Ref<platform::State> gameplayScreen;
    // Holds "RatedGame"; ClearPrefs erases all of it.
    platform::PreferenceStore* preferences = nullptr;
    std::function<platform::text::DateTime()> utcNow = &platform::text::DateTime::UtcNow;

    // ---- run time
    // The next scheduled refresh (UTC); the maximum date-time while there is no schedule.
    platform::text::DateTime nextRefreshTime;
    std::vector<platform::text::DateTime> todayRefreshes;
    // The player's total spin count: from the card state, then from every spin claim.
    int32_t localSpinsPlayed = 0;
    std::shared_ptr<SlotsState> slotStates;
    bool isFetchingState = false;
    bool isAttemptingRefresh = false;
    bool isGettingExtraCards = false;

    // `isRefreshing`: the answer rebuilds the pages. Ignored while a plain fetch is on its way.
    void FetchCardState(bool isRefreshing);
    // The extra-cards offer's button.
    void AdWatchedForCardRefresh();
    // The rewarded ad for extra cards was watched to its reward.
    void RequestExtraCards();
    // A developer action: fetches the state again and rebuilds the pages.
    void DebugState();
    // Fetches new cards when the refresh time has passed.
    void CheckForCardRefresh();
    bool IsRefreshDue() const;
    void UpdateNextRefreshTime();
    bool HasPlayedACard() const;
    bool HasPlayedAllCards() const;
    // Finishes a received state once a currency is known; also run by the currency choice.
    void RecivedEverything();
    // A card was played to its end.
    void CompletedSlot(EventCallbacks::SlotCompleteEvent& slotInfo);

    // The current state's scheduled money wins (empty without a state).
    const std::vector<Sequence>& slotSequence() const;
    // The buttons made for today's cards.
    const std::map<const SlotMachine*, platform::Ref<platform::GameObject>>& buttons() const {
        return buttons_;
    }

    // "RatedGame" is 1: the rating reward has been received.
    bool hasRecivedRatedRewards() const;
    void SetHasRecivedRatedRewards(bool received);
    // A developer action: erases the whole preference store.
    void ClearPrefs();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    template <typename Payload>
    void RequestState(const Payload& payload);
    void OnCardState(const std::string& error, std::optional<User> user);
    void TakeCurrency(const std::string& code);

    void ClearScreen();
    void SpawnCards();
    void CreateCardButton(SlotMachine& machine);
    platform::GameObject& ChoosePage();
    platform::GameObject& MakePage(const platform::Ref<platform::GameObject>& pageTemplate);
    void RecomputeLayout();
    void SwitchScreens();
    void ShowPages();

    std::string UserId() const;
    bool SignedInAsGuestOrApple() const;
    void Record(const std::string& location, const std::string& description, float numberInfo = 0,
                std::optional<std::string> description2 = std::nullopt) const;

    std::map<const SlotMachine*, platform::Ref<platform::GameObject>> buttons_;
    platform::Connection grabedSettings_;
    platform::Connection slotComplete_;
};

}  // namespace cards
