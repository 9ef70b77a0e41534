#include "scenes/ScreenLayoutRules.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "devtools/Autoplay.h"
#include "devtools/BackendBalances.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/render/ScreenshotRecorder.h"
#include "platform/render/UiRenderer.h"
#include "scenes/LoopbackGameTest.h"
#include "scenes/SceneCatalog.h"

namespace scenes {
namespace {

// A new player's day, played by the autoplay against the development backend, with the layout of
// every screen it passes through checked once that screen has settled: the screens the screenshots
// of a run show.
class ScreenLayoutTest : public testing::LoopbackGameTest {
  protected:
    platform::physics::PhysicsSystem2D& physics_ = world_.AddSystem<platform::physics::PhysicsSystem2D>();
    server::testing::TemporaryFolder pictures_;
};

TEST_F(ScreenLayoutTest, EveryScreenOfADayKeepsToTheLayoutRules) {
    // Two cards of a few spins, one of them with a money win, the first behind the continue pop-up:
    // the day shows every kind of screen.
    StartGame(server::testing::TestSettings(
                  {{"dailyRefreshAmounts", 2},
                   {"spinsPerMachine", 4},
                   {"whenToShowAds", nlohmann::json::array({{{"afterMachine", 0}, {"type", "rewarded"}}})}},
                  {{"tokenWinsPerCard", 1}, {"jackpotChance", 0}, {"moneyWinsPerCard", 1}}),
              R"({"isLive": "1", "useAdTriggers": false,
                  "promos": [{"promoName": "bingochests", "isEnabled": true, "shouldBeOnV2": true,
                              "requiredToPlay": 2, "rewards": [{"num": 1, "winAmount": 100}]}]})");
    auto& renderer = world_.AddSystem<platform::render::UiRenderer>(
        world_,
        platform::render::UiRenderer::Options{.drawing = platform::render::UiRenderer::Drawing::OnRequest});
    // Small pictures: the check reads the tree, and the pictures only mark when a screen has settled.
    renderer.SetOutputSize(135, 240);
    auto& screenshots = world_.AddSystem<platform::render::ScreenshotRecorder>(world_, renderer);
    screenshots.CaptureScreenChanges(pictures_.path());
    std::ostringstream out;
    devtools::Autoplay::Options options;
    options.holdWhile = [&screenshots] {
        return screenshots.screenPending();
    };
    auto& player =
        world_.AddSystem<devtools::Autoplay>(world_, &devtools::BackendBalances::Fetch, out, options);
    world_.LoadSceneNow(kSplashScene);

    const platform::ui::LayoutRules rules = ScreenLayoutRules();
    int checked = 0;
    std::string faults;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (screenshots.screensWritten() > checked) {
                checked = screenshots.screensWritten();
                const std::string found = platform::ui::Describe(platform::ui::CheckLayout(world_, rules));
                if (!found.empty()) {
                    faults += fmt::format("screen {}:\n{}", checked, found);
                }
            }
            return world_.quitRequested();
        },
        90))
        << out.str();
    ASSERT_TRUE(player.succeeded()) << player.failure();
    // The sign-in prompts, the loading and currency screens, the lobby, card play and its pop-ups.
    EXPECT_GE(checked, 10);
    bool continuePopupChecked = false;
    for (const auto& picture : std::filesystem::directory_iterator(pictures_.path())) {
        continuePopupChecked |= picture.path().filename().string().find("ContinuePopup") != std::string::npos;
    }
    EXPECT_TRUE(continuePopupChecked);
    // The day ends at the chest calendar, whose screens are checked too.
    bool calendarChecked = false;
    for (const auto& picture : std::filesystem::directory_iterator(pictures_.path())) {
        calendarChecked |= picture.path().filename().string().find("Calendar") != std::string::npos;
    }
    EXPECT_TRUE(calendarChecked);
    EXPECT_EQ(faults, "");
}

// A day played to its end and then cashed out, with thresholds low enough for both claims: the
// cash-out entry, the form as it is filled in and answered, and the token trade are checked as the
// autoplay passes them; the screens it does not pass are then shown one by one and checked too.
TEST_F(ScreenLayoutTest, EveryCashOutScreenKeepsToTheLayoutRules) {
    StartGame(server::testing::TestSettings(
        {{"dailyRefreshAmounts", 2},
         {"spinsPerMachine", 4},
         {"minimumCashoutAmount", 0.01},
         {"coinsPerVoucher", 1}},
        {{"tokenWinsPerCard", 1}, {"jackpotChance", 0}, {"moneyWinsPerCard", 1}}));
    auto& renderer = world_.AddSystem<platform::render::UiRenderer>(
        world_,
        platform::render::UiRenderer::Options{.drawing = platform::render::UiRenderer::Drawing::OnRequest});
    renderer.SetOutputSize(135, 240);
    auto& screenshots = world_.AddSystem<platform::render::ScreenshotRecorder>(world_, renderer);
    screenshots.CaptureScreenChanges(pictures_.path());
    std::ostringstream out;
    devtools::Autoplay::Options options;
    options.holdWhile = [&screenshots] {
        return screenshots.screenPending();
    };
    options.cashOut = true;
    auto& player =
        world_.AddSystem<devtools::Autoplay>(world_, &devtools::BackendBalances::Fetch, out, options);
    world_.LoadSceneNow(kSplashScene);

    const platform::ui::LayoutRules rules = ScreenLayoutRules();
    int checked = 0;
    std::string faults;
    auto check = [&](const std::string& screen) {
        const std::string found = platform::ui::Describe(platform::ui::CheckLayout(world_, rules));
        if (!found.empty()) {
            faults += fmt::format("{}:\n{}", screen, found);
        }
    };
    ASSERT_TRUE(StepUntil(
        [&] {
            if (screenshots.screensWritten() > checked) {
                checked = screenshots.screensWritten();
                check(fmt::format("screen {}", checked));
            }
            return world_.quitRequested();
        },
        90))
        << out.str();
    ASSERT_TRUE(player.succeeded()) << player.failure();
    EXPECT_NE(out.str().find("autoplay: cash-out money requested"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("; tokens requested (5.00)"), std::string::npos) << out.str();

    platform::GameObject* screens = world_.Find("MainCanvas/Screens");
    ASSERT_NE(screens, nullptr);
    for (const char* name : {"CashOut", "NotEnoughMoney", "ForcedCashOut", "CashOutStatus", "TokenTrade",
                             "GiftCards", "GiftCardRedeeming"}) {
        screens->FindChild(name)->GetComponent<platform::State>()->Enter();
        world_.RunFrames(3, testing::kFrame);
        check(name);
    }
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace scenes
