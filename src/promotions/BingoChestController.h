#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/Advert.h"
#include "backend/PromoContainer.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"
#include "promotions/BingoChestPromoState.h"
#include "promotions/BingoChestsReturnObject.h"
#include "promotions/ImageOrders.h"
#include "wallet/Wallet.h"

namespace promotions {

class ChestButton;
class ChestClaim;
class ChestPopup;

// The bingo chest promotion: fetches the player's calendar after every card state, keeps the latest
// answer whole, opens doors, banks what they held, shows the final prize and deals the order of the
// images behind the doors. The backend decides every result; this only asks and shows.
class BingoChestController : public platform::Behaviour<BingoChestController> {
  public:
    static constexpr const char* kCardsPlayedTodayKey = "CardsPlayedToday";
    static constexpr const char* kDayLastSetKey = "DayLastSetCardsPlayedToday";
    static constexpr const char* kFreeChestDeadlineKey = "FreeChestDeadline";
    static constexpr int kFinalDoor = 9;
    static constexpr int kFreeChestHours = 22;
    static constexpr double kFinalPopupDelaySeconds = 1.5;

    static inline BingoChestController* Instance = nullptr;
    // The configuration's "bingochests" entry, or none while no configuration has carried one.
    inline static std::optional<backend::PromoContainer> PromoInfo;
    static inline std::optional<BingoChestPromoState> mostRecentChestState;
    static inline wallet::Wallet promoReturnedWallet;

    // "FreeChestDeadline" as text, ISO 8601 in UTC: the one writer and reader of the key.
    static void WriteFreeChestDeadline(platform::PreferenceStore& preferences,
                                       const platform::text::DateTime& at);
    static std::optional<platform::text::DateTime> ReadFreeChestDeadline(
        const platform::PreferenceStore& preferences);
    // "2024-3-7" or "2024-03-07": midnight of that day; none when it is not three numbers.
    static std::optional<platform::text::DateTime> ParseBackendDate(const std::string& text);

    // ---- settings
    std::string BingoChestsFunction = "Korvane-live-BingoChests";
    std::string BingoChestsDeleteStateFunction = "Korvane-live-BingoChestsDeleteState";
    std::string tokenSprite;
    std::vector<std::string> WinningSprites;
    std::vector<std::string> LosingSprites;
    platform::Ref<platform::State> NotEnoughCardsPopup;
    platform::Ref<platform::State> MainPopup;
    platform::Ref<platform::State> ClaimPopup;
    platform::Ref<ChestPopup> chestPopup;
    platform::Ref<ChestClaim> chestClaim;
    platform::Ref<platform::GameObject> bingoChestsLaunchButton;
    // The game's message pop-up, shown when a door could not be opened.
    platform::Ref<platform::GameObject> errorPopup;
    // The ad facade; the ad card's when unset.
    platform::Ref<Pellum::Advert> advert;
    platform::PreferenceStore* preferences = nullptr;
    // Where "imageorder.bin" is kept.
    std::filesystem::path dataFolder;
    std::function<platform::text::DateTime()> utcNow = &platform::text::DateTime::UtcNow;
    // Shuffles draw from a generator seeded with this (the millisecond tick count by default).
    std::function<uint32_t()> shuffleSeed;

    // ---- run time
    ImageOrders imageOrders;
    bool stateDeletedForReverse = false;
    // The claim guard: the door whose claim is on its way (or whose final-door warning is open).
    platform::Ref<ChestButton> CurrentButtonClaiming;
    bool claimInProgress = false;

    platform::text::DateTime ServerDate() const { return serverDate_; }
    platform::text::DateTime StartDate() const { return startDate_; }
    platform::text::DateTime EndDate() const { return endDate_; }

    // ---- the state
    void Init();
    void InitStateReturned(const std::string& error, const BingoChestsReturnObject* answer);
    void IncrementCardsPlayedToday();

    // ---- queries of the views and the lobby
    bool isInPromoRange() const;
    bool hasPlayedEnoughCards() const;
    int getRemainingCards() const;
    bool hasUnclaimedChests() const;
    int getDaysSinceStart() const;
    int getItemCount() const;
    int getPreviousItemCount() const;
    const BingoChestCalendarState* getMostRecentState() const;
    const BingoChestCalendarState* getPreviousState() const;
    bool IsUnlimitedCalendar() const;
    std::string getWinningSprite(int door) const;
    std::string getLosingSprite(int door) const;
    const std::string& getTokenSprite() const { return tokenSprite; }
    std::vector<int32_t> getWinningImageIndexes() const;

    // ---- actions
    void OpenMainPopup();
    void ClaimTokenReward(ChestButton& button);
    void ClaimingFinalDay();
    void DeclineFinalDayClaim();
    void ClaimReward();
    void ClaimPromoReward();

    void GenerateImageOrder();
    void LoadImageOrders();

    BingoChestController() = default;
    BingoChestController(const BingoChestController&) = default;
    // A world torn down whole runs no OnDestroy; Instance must not outlive the component all the same.
    ~BingoChestController() override;

    Pellum::Advert* Ads() const;
    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void SendClaim(int door);
    void ClaimRewardReturn(const std::string& error, const BingoChestsReturnObject* answer, int door);
    void StateDeletedConfirm(const std::string& error);
    void ShowLaunchButton(bool shown);
    void RefreshLaunchButton();
    void SwitchTo(platform::State* popup);
    platform::Routine launchFinalPopup();
    std::vector<int32_t> ShuffleList(size_t count);
    std::filesystem::path ImageOrderFile() const;
    void StoreImageOrders();

    int claimDoor_ = 0;
    platform::text::DateTime serverDate_;
    platform::text::DateTime startDate_;
    platform::text::DateTime endDate_;
    platform::Connection stateReceived_;
    platform::Connection cardCompleted_;
};

}  // namespace promotions
