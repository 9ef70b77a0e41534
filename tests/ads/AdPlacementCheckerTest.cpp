/*
 * Checks when a trigger rule makes the placement checker show an interstitial. A completed card
 * raises a stored per-player counter, a placement event starts the checks, and the rules for that
 * placement are compared with the counters until one holds. The outcome is read from a counting
 * facade. The mode flag and the game settings are static, so the fixture sets them up and puts
 * them back around each test.
 */
#include "ads/AdPlacementChecker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace ads {
namespace {

using backend::AdTrigger;
using backend::AdTriggerCondition;

// A facade whose interstitial is loaded when told, counting what it was asked.
class CountingAdvert : public platform::Behaviour<CountingAdvert, Pellum::Advert> {
  public:
    bool interstitialLoaded = true;
    int shows = 0;
    int loads = 0;

    using Pellum::Advert::ShowInterstitial;
    bool IsRewardedLoaded() override { return false; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    // Overriding one overload hides the base class's others of the same name, hence the using
    // declaration above.
    void ShowInterstitial() override { ++shows; }
    void LoadInterstitial() override { ++loads; }
};

AdTriggerCondition Condition(std::string prop, std::string op, int value) {
    return AdTriggerCondition{
        .prop = std::move(prop), .conditionOperator = std::move(op), .value = value, .comparisonType = "int"};
}

// The type defaults to "inter", the one that shows an ad; a test passes another type to see a rule
// that holds and shows nothing.
AdTrigger Rule(std::string placement, std::vector<AdTriggerCondition> conditions,
               std::string type = "inter") {
    return AdTrigger{.conditions = std::move(conditions),
                     .adTypeToShow = std::move(type),
                     .placement = std::move(placement)};
}

// An equality, not a threshold: it holds while the counter is exactly 3 and fails again at 4.
AdTriggerCondition ThirdCard() {
    return Condition(AdPlacementChecker::entitiesCompleteKey, "=", 3);
}

class AdPlacementCheckerTest : public ::testing::Test {
  protected:
    // The settings object must exist before Rules can assign to it. The checker gets a function
    // for the player id instead of a fixed text, so a test can change players midway by assigning
    // user_.
    AdPlacementCheckerTest() {
        backend::GameStatusChecker::UseAdTriggers = true;
        backend::GameSettings::gameSettings.emplace();
        platform::GameObject& object = world_.CreateObject("Ads");
        advert_ = &object.AddComponent<CountingAdvert>();
        checker_ = &object.AddComponent<AdPlacementChecker>();
        checker_->_adMediator = *advert_;
        checker_->preferences = &preferences_;
        checker_->userId = [this] {
            return user_;
        };
    }
    // The world is shut down here because preferences_ and user_, which the checker uses, are
    // declared after world_ and so are destroyed before it.
    ~AdPlacementCheckerTest() override {
        world_.Shutdown();
        backend::GameStatusChecker::UseAdTriggers = false;
        backend::GameSettings::gameSettings.reset();
    }

    void Rules(std::vector<AdTrigger> rules) {
        backend::GameSettings::gameSettings->adTriggers = std::move(rules);
    }
    // A card played to its end and back in the lobby, as card play raises them.
    void CardCompleted() {
        // The completion comes first, so the placement check that follows already sees the raised
        // counter: on the third card it reads 3, not 2.
        EventCallbacks::SlotCompleteEvent(nullptr).FireEvent();
        EventCallbacks::PotentialAdEvent(AdPlacementChecker::GameplayToLobby).FireEvent();
    }

    platform::World world_;
    platform::MemoryPreferenceStore preferences_;
    std::string user_ = "player-1";
    CountingAdvert* advert_ = nullptr;
    AdPlacementChecker* checker_ = nullptr;
};

TEST_F(AdPlacementCheckerTest, TheRuleForTheThirdCompletionShowsAtTheThirdNotTheSecondOrFourth) {
    Rules({Rule(AdPlacementChecker::GameplayToLobby, {ThirdCard()})});
    std::vector<int> shows;
    for (int card = 1; card <= 4; ++card) {
        CardCompleted();
        shows.push_back(advert_->shows);
    }
    // The entries are running totals: the counter goes 1, 2, 3, 4, the rule holds only at 3, and
    // the fourth card leaves the total at 1.
    EXPECT_EQ(shows, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(preferences_.GetInt("player-1_entitiesCompleteThisRefresh"), 4);
    // Opening a card is another placement: the rule does not apply there.
    preferences_.SetInt("player-1_entitiesCompleteThisRefresh", 3);
    // The counter was put back to 3, so the condition would hold here; only the placement keeps
    // the total at 1.
    EventCallbacks::PotentialAdEvent(AdPlacementChecker::LobbyToGameplay).FireEvent();
    EXPECT_EQ(advert_->shows, 1);
}

TEST_F(AdPlacementCheckerTest, ConditionsAreReadInOrderAndOnlyEqualsCompares) {
    struct Case {
        const char* name;
        std::vector<AdTriggerCondition> conditions;
        bool holds;
    };
    // The cases fit a result that starts false, is changed only by "=", and ends the rule when
    // false after a condition. With the counter at 3, "= 3" followed by "< 0" passes although 3 is
    // not below 0, while ">= 0" placed first fails before "= 3" is reached.
    const Case cases[] = {
        {"equal", {ThirdCard()}, true},
        {"not equal", {Condition(AdPlacementChecker::entitiesCompleteKey, "=", 2)}, false},
        {"another operator alone never holds",
         {Condition(AdPlacementChecker::entitiesCompleteKey, ">", 1)},
         false},
        {"another operator after a passing one passes",
         {ThirdCard(), Condition(AdPlacementChecker::entitiesCompleteKey, "<", 0)},
         true},
        {"another operator first fails the rule", {Condition("anything", ">=", 0), ThirdCard()}, false},
        {"a counter the device does not keep reads 0", {ThirdCard(), Condition("levelsWon", "=", 0)}, true},
        {"every condition must hold", {ThirdCard(), Condition("levelsWon", "=", 1)}, false},
        {"no conditions: skipped", {}, false},
    };
    // Calling DoConditionChecks directly plays no card, so the counter stays 3 for every case.
    preferences_.SetInt("player-1_entitiesCompleteThisRefresh", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules({Rule(AdPlacementChecker::LobbyToGameplay, c.conditions)});
        // The facade's total carries over from case to case, so only the difference counts.
        const int before = advert_->shows;
        checker_->DoConditionChecks(AdPlacementChecker::LobbyToGameplay);
        EXPECT_EQ(advert_->shows - before, c.holds ? 1 : 0);
    }
}

TEST_F(AdPlacementCheckerTest, TheFirstRuleThatHoldsDecidesAndANotLoadedAdIsAskedFor) {
    preferences_.SetInt("player-1_entitiesCompleteThisRefresh", 3);
    // Both rules hold, and the second would show an interstitial if it were reached. A total of 0
    // therefore shows that the first one ended the checks.
    Rules({Rule(AdPlacementChecker::LobbyToGameplay, {ThirdCard()}, "rewarded"),
           Rule(AdPlacementChecker::LobbyToGameplay, {ThirdCard()})});
    checker_->DoConditionChecks(AdPlacementChecker::LobbyToGameplay);
    EXPECT_EQ(advert_->shows, 0) << "only \"inter\" shows anything, and the checks stopped there";

    Rules({Rule(AdPlacementChecker::LobbyToGameplay, {ThirdCard()})});
    // The rule still holds, but with nothing loaded the checker asks for a load and does not show.
    advert_->interstitialLoaded = false;
    checker_->DoConditionChecks(AdPlacementChecker::LobbyToGameplay);
    EXPECT_EQ(advert_->shows, 0);
    EXPECT_EQ(advert_->loads, 1);

    // An ad is loaded and the rule holds again, so the mode flag alone keeps the total at 0.
    backend::GameStatusChecker::UseAdTriggers = false;
    advert_->interstitialLoaded = true;
    checker_->DoConditionChecks(AdPlacementChecker::LobbyToGameplay);
    EXPECT_EQ(advert_->shows, 0) << "schedule mode: the checker does nothing";
}

TEST_F(AdPlacementCheckerTest, ARefreshStartsTheCounterAgainAndEachPlayerHasHisOwn) {
    Rules({Rule(AdPlacementChecker::GameplayToLobby, {ThirdCard()})});
    // Two cards, a refresh to 0 and two more leave the counter at 2. Without the refresh it would
    // have passed 3 on the way and shown an ad before the check for none.
    CardCompleted();
    CardCompleted();
    cards::SlotMenuController::OnForceRefresh.Raise();
    EXPECT_EQ(checker_->GetPrefInt(AdPlacementChecker::entitiesCompleteKey), 0);
    CardCompleted();
    CardCompleted();
    EXPECT_EQ(advert_->shows, 0);
    CardCompleted();
    EXPECT_EQ(advert_->shows, 1);

    // The counter's key starts with the player id, so the new player has no stored value and reads
    // 0 while the first player's 3 stays.
    user_ = "player-2";
    EXPECT_EQ(checker_->GetPrefInt(AdPlacementChecker::entitiesCompleteKey), 0);
    EXPECT_EQ(preferences_.GetInt("player-1_entitiesCompleteThisRefresh"), 3);
}

}  // namespace
}  // namespace ads
