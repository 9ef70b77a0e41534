/*
 * Covers the invite codes from both sides: redeeming a friend's code, collecting the rewards for
 * friends who used one's own, and sharing a code or a screenshot. The fixture builds one scene
 * with the three components and records the tokens of each WalletAmountsChangedEvent, in which
 * both redeeming and collecting end. The two also share the static usedCode flag. Collecting
 * starts by itself in the frames after Start, so its backend answers have to be scripted before
 * that call.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/NewReferralsCheck.h"
#include "account/Referral.h"
#include "account/ShareScript.h"
#include "account/SignInRig.h"
#include "account/UseCode.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "platform/storage/TemporaryFolder.h"
#include "scenes/ScreenParts.h"
#include "scenes/SupportScreens.h"

namespace account {
namespace {

using platform::cloud::ScriptedCloudFunctions;
using ::testing::ElementsAre;

constexpr const char* kRedeem = "Korvane-live-redeemCode";
constexpr const char* kStatus = "Korvane-checkCodeRedemption";
constexpr const char* kRewards = "Korvane-getCodeRedemptions";

// A guest with the redeem form, the invite section, the reward pop-up and the sharing component.
class ReferralsTest : public testing::SignInRig {
  protected:
    ReferralsTest() {
        // usedCode is static and outlives the scene, so it is reset before and after each test; a
        // redeemed code would otherwise still count as used in the next one.
        NewReferralsCheck::usedCode = false;
        preferences.SetInt("GuestLogin", 1);
        device.dataFolder = data.Path();
        // The builder runs when the scene is loaded, not here. useCode, rewards and sharing are
        // therefore null until a test has called Start, and a reload would point them at the new
        // components.
        world.RegisterScene("Main", [this](platform::World& scene) {
            Build(scene);
            platform::GameObject& root = scene.CreateObject("Referrals");
            auto& form = root.AddComponent<UseCode>();
            form.inputCode = scenes::CreateTextInput(scene, "Code", root, "", {0.5f, 0.5f}, {400, 100});
            form.blankInput = scenes::CreateFullScreen(scene, "Blank", root);
            form.redInput = scenes::CreateFullScreen(scene, "Red", root);
            form.blueInput = scenes::CreateFullScreen(scene, "Blue", root);
            form.invalidReason = scenes::CreateText(scene, "Invalid", root, "", 40, {0.5f, 0.5f}, {100, 100});
            form.submitBtn = scenes::CreateButton(scene, "Submit", root, "Submit", {0.5f, 0.5f}, {100, 100});
            form.validPopup = scenes::CreateFullScreen(scene, "Valid", root);
            // Hidden to begin with, or finding it active after a redeemed code would prove
            // nothing.
            form.validPopup->SetActive(false);
            useCode = &form;

            auto& check = root.AddComponent<NewReferralsCheck>();
            platform::GameObject& machine = scenes::CreateFullScreen(scene, "Popups", root);
            machine.AddComponent<platform::StateMachine>();
            check._claimReferal = scenes::CreateScreenState(scene, "ClaimReferal", machine, "Rewards");
            check.amountOfTokens =
                scenes::CreateText(scene, "Tokens", root, "", 40, {0.5f, 0.5f}, {100, 100});
            check.amountOfPeople =
                scenes::CreateText(scene, "People", root, "", 40, {0.5f, 0.5f}, {100, 100});
            rewards = &check;

            auto& share = root.AddComponent<ShareScript>();
            // The same folder as the device's above: one side writes the screenshot there and the
            // other looks for it.
            share.dataFolder = data.Path();
            share.deviceServices = &device;
            sharing = &share;
        });
        wallets_ = EventCallbacks::WalletAmountsChangedEvent::Connect(
            [this](const EventCallbacks::WalletAmountsChangedEvent& event) {
                wallets.push_back(event.tokens);
            });
    }
    ~ReferralsTest() override { NewReferralsCheck::usedCode = false; }

    // The text is set without notifying anyone, so the checks on its length take no part, and the
    // frames afterwards let the backend's answer arrive.
    void Redeem(const std::string& code) {
        useCode->inputCode->SetTextWithoutNotify(code);
        useCode->SubmitCode();
        Frames(2);
    }

    platform::storage_test::TemporaryFolder data;
    UseCode* useCode = nullptr;
    NewReferralsCheck* rewards = nullptr;
    ShareScript* sharing = nullptr;
    // One entry per event, in order, so tests can check how often the wallet changed as well as by
    // how much.
    std::vector<int> wallets;

  private:
    // Declared after wallets and so destroyed before it: the handler writes to that list and must
    // not outlast it.
    platform::Connection wallets_;
};

TEST_F(ReferralsTest, TheInputsBackgroundAndSubmitFollowTheLength) {
    Start();
    struct Case {
        std::string text;
        bool submit;
        const char* background;
    };
    // Submitting opens at six characters, the blue background comes at seven, so "abcdef" can be
    // sent while still red. The last row goes from seven back to five, which shows that the button
    // shuts again and blue gives way to red.
    for (const Case& c : {Case{"", false, "Blank"}, Case{"abcdef", true, "Red"},
                          Case{"abcdefg", true, "Blue"}, Case{"abcde", false, "Red"}}) {
        useCode->inputCode->SetTextWithoutNotify(c.text);
        useCode->ColourChecks(c.text);
        EXPECT_EQ(useCode->submitBtn->interactable(), c.submit) << c.text;
        // Looks at all three backgrounds, so that one left on from the row before is noticed.
        for (const auto* name : {"Blank", "Red", "Blue"}) {
            platform::GameObject* look = useCode->gameObject().FindChild(name);
            EXPECT_EQ(look->activeSelf(), std::string(name) == c.background) << c.text << " " << name;
        }
    }
}

TEST_F(ReferralsTest, RefusedCodesShowTheFixedTextAndASuccessRedeemsOnce) {
    Start();
    // The backend's refusals (one's own code, an unknown one) all read the same to the player.
    cloud->Handle(kRedeem, [](const platform::cloud::CloudInvokeRequest& request) {
        if (request.payload.find("friend-code") == std::string::npos) {
            return ScriptedCloudFunctions::FunctionError("no such player");
        }
        return ScriptedCloudFunctions::Ok(R"({"coins":100000,"money":0})");
    });
    // The guest's own id stands for the player's own code.
    for (const std::string& code : {FacebookController::FBid(), std::string("unknown-code")}) {
        Redeem(code);
        EXPECT_EQ(useCode->invalidReason->text, UseCode::kInvalidText) << code;
        // A refusal empties the input but leaves the button usable, so another code can be tried
        // at once.
        EXPECT_EQ(useCode->inputCode->text(), "") << code;
        EXPECT_TRUE(useCode->submitBtn->interactable()) << code;
        EXPECT_FALSE(NewReferralsCheck::usedCode);
    }
    EXPECT_FALSE(log.Contains("<b>no such player"));
    EXPECT_TRUE(wallets.empty());

    Redeem("friend-code");
    EXPECT_TRUE(NewReferralsCheck::usedCode);
    EXPECT_THAT(wallets, ElementsAre(100000));
    EXPECT_TRUE(useCode->validPopup->activeSelf());
    EXPECT_EQ(useCode->invalidReason->text, "");
    // The submit button is gone, so the screen cannot redeem a second time.
    EXPECT_FALSE(useCode->submitBtn);
    // The two refused attempts are in the list as well, so the successful one is the last.
    EXPECT_THAT(cloud->PayloadsOf(kRedeem).back(), ::testing::HasSubstr(R"("RefererUID":"friend-code")"));
}

TEST_F(ReferralsTest, TwoFriendsRewardsAreCollectedOnceWithTheirCount) {
    cloud->Answer(kStatus, R"({"HasUsedCode":true})");
    int collections = 0;
    cloud->Handle(kRewards, [&collections](const platform::cloud::CloudInvokeRequest&) {
        // The backend pays once: a second collection finds nothing left.
        return ScriptedCloudFunctions::Ok(++collections == 1
                                              ? R"({"coins":200000,"money":0,"UnclaimedRewardCount":2})"
                                              : R"({"coins":200000,"money":0,"UnclaimedRewardCount":0})");
    });
    // More frames than a plain Start, as two calls follow each other here: the status check and
    // the collection of the rewards.
    Start(6);
    EXPECT_TRUE(NewReferralsCheck::usedCode);
    EXPECT_EQ(collections, 1);
    EXPECT_THAT(wallets, ElementsAre(200000));
    EXPECT_EQ(rewards->amountOfTokens->text, "+200,000");
    EXPECT_EQ(rewards->amountOfPeople->text, rewards->multipleUsedCodeText);
    EXPECT_TRUE(rewards->_claimReferal->IsCurrent());
    EXPECT_THAT(events, ::testing::Contains("Codes/Tokens_Collected/Friends used code"));

    // The second answer still names 200000 coins but counts 0 unclaimed rewards. Going by the
    // coins would pay again; the wallet list staying at one entry shows that the count decides.
    rewards->CheckInviteCodeWasUsed();
    Frames(2);
    EXPECT_EQ(collections, 2);
    EXPECT_EQ(wallets.size(), 1u);
}

TEST_F(ReferralsTest, OneFriendUsesTheSingularText) {
    Start();
    // The amount follows from the number of friends, 100,000 for each: one gives "+100,000", while
    // the two of the test above gave "+200,000".
    rewards->ShowReward(1);
    EXPECT_EQ(rewards->amountOfTokens->text, "+100,000");
    EXPECT_EQ(rewards->amountOfPeople->text, rewards->oneUsedCodeText);
    EXPECT_EQ(NewReferralsCheck::TokensText(1234567), "+1,234,567");
}

TEST_F(ReferralsTest, AFailedStatusCheckLeavesTheCodeUnused) {
    cloud->Handle(kStatus, [](const platform::cloud::CloudInvokeRequest&) {
        return ScriptedCloudFunctions::FunctionError("down");
    });
    // Set to true because the fixture's false would satisfy the check below even if the failed
    // call had changed nothing.
    NewReferralsCheck::usedCode = true;
    Start(6);
    EXPECT_FALSE(NewReferralsCheck::usedCode);
    EXPECT_TRUE(log.Contains("status code failed"));
}

TEST_F(ReferralsTest, AScreenshotIsSharedOnceTheFileIsWritten) {
    Start();
    sharing->ShareScreenshotWithText("My win");
    // The capture is still open during these frames. Nothing may be shared yet, as the file to
    // hand over is not there until FinishCaptures.
    Frames(3);
    EXPECT_TRUE(device.sharedItems.empty());
    ASSERT_TRUE(device.FinishCaptures().ok());
    Frames(6);
    ASSERT_EQ(device.sharedItems.size(), 1u);
    const auto& shared = device.sharedItems.front();
    EXPECT_EQ(shared.file, data.Path() / "screenshot.png");
    EXPECT_EQ(shared.body, "My win " + sharing->storePageAddress);
    EXPECT_EQ(shared.mimeType, "image/png");
    EXPECT_TRUE(shared.showChooser);
    EXPECT_TRUE(std::filesystem::exists(shared.file));

    // No file has to be waited for here, so the code is shared within the call and can be checked
    // without running frames.
    sharing->ShareCode("abc123");
    EXPECT_EQ(device.sharedItems.back().body, "Check out Tarrowin! Use my code abc123 to get 100,000 coins!");
    EXPECT_EQ(device.sharedItems.back().mimeType, "text/html");

    sharing->Clear_SavedScreenShots();
    EXPECT_FALSE(std::filesystem::exists(shared.file));
}

}  // namespace
}  // namespace account
