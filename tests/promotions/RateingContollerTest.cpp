/*
 * Drives the rating prompt through lobby visits and checks when it appears, what it stores and
 * what it opens. The fixture puts two screens on one state machine and enters the lobby before
 * marking the player's information as present. Tests then leave and re-enter the lobby with a
 * chosen spin count, and read the prompt, the preference store and the scripted device.
 */
#include <string>

#include <gtest/gtest.h>

#include "cards/SlotMenuController.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "promotions/RateingContoller.h"
#include "scenes/RatingScreens.h"
#include "scenes/ScreenParts.h"

namespace promotions {
namespace {

constexpr double kFrame = 1.0 / 60;

// The rating prompt of the main scene, over a lobby and another screen the player goes to and
// comes back from.
class RateingContollerTest : public ::testing::Test {
  protected:
    RateingContollerTest() {
        platform::GameObject& canvas = world_.CreateObject("Canvas");
        platform::GameObject& screens = scenes::CreateFullScreen(world_, "Screens", canvas);
        machine_ = &screens.AddComponent<platform::StateMachine>();
        lobby_ = &scenes::CreateScreenState(world_, "Menu", screens, "");
        elsewhere_ = &scenes::CreateScreenState(world_, "Gameplay", screens, "");
        lobby_->gameObject().AddComponent<cards::SlotMenuController>();
        controller_ =
            &scenes::BuildRatingPopup(world_, canvas, *machine_, lobby_->gameObject(), preferences_, device_);
        // The game starts in the lobby, before the player's information is in.
        machine_->ChangeState(&lobby_->gameObject());
        world_.Step(kFrame);
        // Raised only after the first lobby visit has run its frame, so the first visit able to
        // bring up the prompt is one a test makes.
        cards::SlotMenuController::userInfoIsDone = true;
    }
    ~RateingContollerTest() override {
        // Runs while the store and device given to the popup still exist: members are destroyed in
        // reverse order, so both go before world_. The flag below is static and would otherwise
        // stay true for the next test.
        world_.Shutdown();
        cards::SlotMenuController::userInfoIsDone = false;
    }

    // The player plays a card and returns to the lobby with this many spins played in all.
    void ReturnToLobby(int spinsPlayed) {
        machine_->ChangeState(&elsewhere_->gameObject());
        // Set between the two state changes, so the new count is in place when the lobby is
        // entered again.
        cards::SlotMenuController::instance->localSpinsPlayed = spinsPlayed;
        machine_->ChangeState(&lobby_->gameObject());
        world_.Step(kFrame);
    }
    bool PromptShown() const { return controller_->ratingPopup->IsCurrent(); }

    platform::World world_;
    platform::MemoryPreferenceStore preferences_;
    platform::device::ScriptedDeviceServices device_;
    platform::StateMachine* machine_ = nullptr;
    platform::State* lobby_ = nullptr;
    platform::State* elsewhere_ = nullptr;
    RateingContoller* controller_ = nullptr;
};

TEST_F(RateingContollerTest, AskedOnceAfterMoreThan150SpinsWhetherOrNotThePlayerRates) {
    ReturnToLobby(150);
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(preferences_.HasKey(RateingContoller::kRatedGameKey));

    ReturnToLobby(151);
    EXPECT_TRUE(PromptShown());
    // The key is stored once the prompt has shown, not when the player rates, so closing it is
    // enough to silence later visits, even at 400 spins.
    EXPECT_EQ(preferences_.GetInt(RateingContoller::kRatedGameKey), 1);
    // Closed without rating: it does not come back.
    controller_->Close();
    EXPECT_FALSE(PromptShown());
    ReturnToLobby(400);
    EXPECT_FALSE(PromptShown());
    EXPECT_TRUE(device_.openedAddresses.empty());
}

TEST_F(RateingContollerTest, RatingOpensTheStorePageAndClosesThePrompt) {
    ReturnToLobby(200);
    ASSERT_TRUE(PromptShown());
    controller_->Rating();
    EXPECT_FALSE(PromptShown());
    ASSERT_EQ(device_.openedAddresses.size(), 1u);
    EXPECT_EQ(device_.openedAddresses[0], controller_->storePageAddress + device_.packageIdentifier);
    EXPECT_EQ(preferences_.GetInt(RateingContoller::kRatedGameKey), 1);
    ReturnToLobby(201);
    EXPECT_FALSE(PromptShown());
}

TEST_F(RateingContollerTest, APlayerWhoRatedFromTheFreeTokensScreenIsNeverAsked) {
    preferences_.SetInt(RateingContoller::kRatedGameKey, 1);
    ReturnToLobby(1000);
    EXPECT_FALSE(PromptShown());
}

TEST_F(RateingContollerTest, NotAskedBeforeThePlayersInformationIsIn) {
    // 1000 spins is well past the 150 limit, so the lowered flag alone holds the prompt back, and
    // the unwritten key shows that the single chance to ask was not spent.
    cards::SlotMenuController::userInfoIsDone = false;
    ReturnToLobby(1000);
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(preferences_.HasKey(RateingContoller::kRatedGameKey));
}

}  // namespace
}  // namespace promotions
