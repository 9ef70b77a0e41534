/*
 * Walks the chest promotion through its screens in one continuous run and expects an empty fault
 * report at each stop. The rig supplies the world, the calendar data and the controller; the test
 * edits the calendar, delivers it with CardStateArrives and opens the pop-up that results. Each
 * step builds on the state left by the one before, so the order matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/UiRenderer.h"
#include "platform/ui/LayoutCheck.h"
#include "promotions/BingoChestsRig.h"
#include "scenes/ScreenLayoutRules.h"

namespace scenes {
namespace {

// Every screen of the promotion, as a day can show it, against the layout rules and drawn: no text
// cut short, none off its panel, no two buttons too close.
class BingoChestScreensLayoutTest : public ::testing::Test, public promotions::testing::BingoChestsRig {
  protected:
    // Joins the layout faults and the texts cut in drawing into one string, empty when there are
    // none. The frames come first so that a screen just shown is laid out before it is measured.
    std::string Faults() {
        Frames(2);
        std::string faults = platform::ui::Describe(platform::ui::CheckLayout(world, ScreenLayoutRules()));
        if (renderer == nullptr) {
            // Created on the first call and reused after that; the world holds it. Drawing on
            // request leaves the picture to DrawNow, which must run before cutTexts is read.
            renderer = &world.AddSystem<platform::render::UiRenderer>(
                world, platform::render::UiRenderer::Options{
                           .drawing = platform::render::UiRenderer::Drawing::OnRequest});
            renderer->SetOutputSize(540, 960);
        }
        renderer->DrawNow();
        for (const std::string& cut : renderer->cutTexts()) {
            faults += "cut: " + cut + "\n";
        }
        return faults;
    }
    void Show(const std::string& overlay) { Screen(overlay)->SetActive(true); }

    platform::render::UiRenderer* renderer = nullptr;
};

TEST_F(BingoChestScreensLayoutTest, TheCalendarAndItsPopUpsKeepToTheRules) {
    // Opened days count from 1 and types from 0, so days 1, 2 and 5 match the entries at 0, 1 and
    // 4.
    calendar.today = 8;
    calendar.opened = {1, 2, 5};
    calendar.types = {"item", "token", "", "", "money", "", "", "", ""};
    calendar.items = 1;
    CardStateArrives();
    controller->OpenMainPopup();
    EXPECT_EQ(Faults(), "") << "the play-more-cards notice";
    CardsPlayed(3);
    controller->OpenMainPopup();
    EXPECT_EQ(Faults(), "") << "the rules page";
    Screen("Calendar/Rules/ContinueButton")->GetComponent<platform::ui::Button>()->Click();
    EXPECT_EQ(Faults(), "") << "the daily calendar";
    popup->ShowRewardPopup("token", 2500000);
    EXPECT_EQ(Faults(), "") << "the reward pop-up";
    // Hidden again so that the next overlay is measured without this one on top.
    Screen("Calendar/RewardPopup")->SetActive(false);
    for (const char* overlay : {"Calendar/LastDayWarning", "Calendar/ErrorPopup"}) {
        Show(overlay);
        EXPECT_EQ(Faults(), "") << overlay;
        Screen(overlay)->SetActive(false);
    }

    // Edits to the calendar reach the game through CardStateArrives, so the pop-up is closed and
    // reopened after it to show the new state.
    calendar.unlimited = true;
    calendar.canOpenChestsWithRV = true;
    calendar.lastClaimed = "2024-03-05T09:30:00";
    CardStateArrives();
    controller->MainPopup->Exit();
    controller->OpenMainPopup();
    EXPECT_EQ(Faults(), "") << "the unlimited calendar's countdown";

    calendar.complete = true;
    calendar.items = 9;
    CardStateArrives();
    controller->OpenMainPopup();
    EXPECT_EQ(Faults(), "") << "the final prize, covered";
    Screen("FinalPrize/Panel/PrizesWon/RevealButton")->GetComponent<platform::ui::Button>()->Click();
    EXPECT_EQ(Faults(), "") << "the final prize, revealed";
}

}  // namespace
}  // namespace scenes
