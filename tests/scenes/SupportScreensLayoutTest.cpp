#include <string>

#include <gtest/gtest.h>

#include "account/SupportRig.h"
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
    std::string Faults() const {
        return platform::ui::Describe(platform::ui::CheckLayout(world, ScreenLayoutRules()));
    }
};

TEST_F(SupportScreensLayoutTest, TheContactFormKeepsToTheRulesWithALongAddressAndItsPopUp) {
    Open(*support.contact);
    EXPECT_EQ(Faults(), "");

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

TEST_F(SupportScreensLayoutTest, TheSettingsScreenKeepsToTheRules) {
    values.userId().SetNewValue("0123456789abcdef0123456789abcdef");
    Open(*support.settings);
    EXPECT_EQ(Faults(), "");
}

}  // namespace
}  // namespace scenes
