#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/SupportRig.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/LayoutCheck.h"
#include "scenes/ScreenLayoutRules.h"

namespace scenes {
namespace {

class SupportScreensLayoutTest : public account::testing::SupportRig {
  protected:
    SupportScreensLayoutTest() {
        values.email().SetNewValue("ann@example.com");
        cloud->Answer("SendContactUsEmail", "{}");
        Start();
    }
    // The texts that do not fit their rectangles once drawn.
    std::vector<std::string> CutTexts() {
        if (renderer == nullptr) {
            renderer = &world.AddSystem<platform::render::UiRenderer>(
                world, platform::render::UiRenderer::Options{
                           .drawing = platform::render::UiRenderer::Drawing::OnRequest});
            renderer->SetOutputSize(540, 960);
        }
        renderer->DrawNow();
        return renderer->cutTexts();
    }
    std::string Faults() const {
        return platform::ui::Describe(platform::ui::CheckLayout(world, ScreenLayoutRules()));
    }

    platform::render::UiRenderer* renderer = nullptr;
};

TEST_F(SupportScreensLayoutTest, TheContactFormKeepsToTheRulesWithALongAddressAndItsPopUp) {
    Open(*support.contact);
    EXPECT_EQ(Faults(), "");
    EXPECT_EQ(CutTexts(), std::vector<std::string>{});

    // An address longer than its field scrolls inside it; the open reasons list and a long message too.
    ASSERT_TRUE(Tap(support.form->emailInput->gameObject()));
    Type(".very.long.subdomain.of.the.mail.provider.example");
    EXPECT_GT(support.form->emailInput->scrollOffset(), 0);
    ASSERT_TRUE(Tap(support.form->messageInput->gameObject()));
    Type(std::string(300, 'w') + " words");
    EXPECT_EQ(Faults(), "");
    support.form->reasonsDropdown->Show();
    Frames();
    EXPECT_EQ(Faults(), "");
    support.form->reasonsDropdown->Choose(3);

    support.form->popup->SetActive(true);
    Frames();
    EXPECT_EQ(Faults(), "");
}

TEST_F(SupportScreensLayoutTest, TheSettingsScreenKeepsToTheRulesAndShowsTheWholeGameId) {
    values.userId().SetNewValue("0123456789abcdef0123456789abcdef");
    Open(*support.settings);
    EXPECT_EQ(Faults(), "");
    // Drawn, every text fits its rectangle: a game id cut short would be no use to support.
    EXPECT_EQ(CutTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace scenes
