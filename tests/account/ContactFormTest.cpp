/*
 * Fills in the contact form by taps and keys and watches when its send button opens, what a sent
 * message carries and what a failed one leaves behind. The button needs four things at once: a
 * chosen reason, a message of two characters or more, the questions ticked as read and an address.
 * The address comes from the stored value each time the form opens, so tests that change the
 * stored one go to the settings and back to have it taken up.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/SupportRig.h"

namespace account {
namespace {

using platform::ui::EditKey;
using ::testing::ElementsAre;

constexpr const char* kSend = "SendContactUsEmail";

// A guest with a stored address opens the contact form.
class ContactFormTest : public testing::SupportRig {
  protected:
    // The address has to be stored before the form opens, as that is when the form takes it over.
    ContactFormTest() {
        values.email().SetNewValue("ann@example.com");
        cloud->Answer(kSend, "{}");
        Start();
        Open(*support.contact);
    }

    ContactForm& Form() const { return *support.form; }
    bool SendEnabled() const { return Form().sendBtn->interactable(); }
    platform::ui::InputField& Email() const { return *Form().emailInput; }
    platform::ui::InputField& Message() const { return *Form().messageInput; }
    bool PopupShown() const { return Form().popup->activeSelf(); }

    void Write(platform::ui::InputField& field, const std::string& text) {
        ASSERT_TRUE(Tap(field.gameObject()));
        Key(EditKey::End);
        Type(text);
    }
    // Everything but the address, which the stored one already fills.
    void FillIn(const std::string& message = "Hello") {
        // Entry 2 is the one that goes out as the subject "My cash-out or gift card"; entry 0 is
        // the prompt and counts as no choice.
        Form().reasonsDropdown->Choose(2);
        Write(Message(), message);
        // A tap flips the toggle, so this helper suits a freshly opened form, where it is still
        // off.
        ASSERT_TRUE(Tap(Form().faqToggle->gameObject()));
        Frames();
    }
};

TEST_F(ContactFormTest, TheStoredAddressFillsTheFormAndCountsUntilEdited) {
    EXPECT_EQ(Email().text(), "ann@example.com");
    FillIn();
    EXPECT_TRUE(SendEnabled());

    // An edit is checked: a trailing dot makes no address, and the last good one is kept.
    Write(Email(), ".");
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(Form().email, "ann@example.com");
    Key(EditKey::Backspace);
    Key(EditKey::Home);
    Type("j");
    EXPECT_TRUE(SendEnabled());
    EXPECT_EQ(Form().email, "jann@example.com");
}

TEST_F(ContactFormTest, AStoredAddressIsTakenWithoutThePatternAndAnEmptyOneIsNot) {
    values.email().SetNewValue("not an address");
    // The form is already open from the fixture, so it has to be left and opened again to read the
    // new stored value.
    Open(*support.settings);
    Open(*support.contact);
    FillIn();
    EXPECT_TRUE(SendEnabled());

    values.email().SetNewValue("");
    Open(*support.settings);
    Open(*support.contact);
    FillIn();
    // All the rest is filled in, so the missing address alone keeps the button shut, and typing
    // one opens it.
    EXPECT_FALSE(SendEnabled());
    Write(Email(), "bo@example.org");
    EXPECT_TRUE(SendEnabled());
}

TEST_F(ContactFormTest, SendingNeedsAllFourConditions) {
    // Each spoil undoes a single condition on a form that was ready to send.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"the prompt of the reasons",
         [this] {
             Form().reasonsDropdown->Choose(0);
         }},
        {"one character of message",
         [this] {
             // The empty text only sets the focus and the caret; the four backspaces then cut
             // "Hello" down to "H".
             Write(Message(), "");
             for (int i = 0; i < 4; ++i) {
                 Key(EditKey::Backspace);
             }
         }},
        {"the questions not read",
         [this] {
             // FillIn switched the toggle on, so this second click switches it off.
             Form().faqToggle->Click();
         }},
        {"an address without a domain",
         [this] {
             Email().SetText("ann@");
         }},
    };
    for (const Case& spoilt : cases) {
        // Opening the form afresh removes what the row before spoilt. The form is shown to be
        // ready first, so that a shut button can only come from this row.
        Open(*support.settings);
        Open(*support.contact);
        FillIn();
        Frames();
        ASSERT_TRUE(SendEnabled()) << spoilt.name;
        spoilt.spoil();
        Frames();
        EXPECT_FALSE(SendEnabled()) << spoilt.name;
        // A shut button must refuse the click as well; the empty payload list after the loop
        // confirms it for all the rows together.
        EXPECT_FALSE(Form().sendBtn->Click()) << spoilt.name;
    }
    EXPECT_THAT(cloud->PayloadsOf(kSend), ElementsAre());
}

TEST_F(ContactFormTest, TwoCharactersAreAMessageAndOneIsNot) {
    Form().reasonsDropdown->Choose(1);
    ASSERT_TRUE(Tap(Form().faqToggle->gameObject()));
    // In UTF-8 this letter takes two bytes but is one character, so a length counted in bytes
    // would already open the button here.
    Write(Message(), "é");
    EXPECT_EQ(Message().text(), "é");
    EXPECT_FALSE(SendEnabled());
    Type("!");
    EXPECT_TRUE(SendEnabled());
}

TEST_F(ContactFormTest, ASentMessageCarriesTheFormAndShowsTheConfirmation) {
    FillIn("My card did not pay");
    ASSERT_TRUE(Tap(Form().sendBtn->gameObject()));
    Frames(2);
    EXPECT_THAT(
        cloud->PayloadsOf(kSend),
        ElementsAre(
            std::string(R"({"FBid":")") + testing::kDeviceId +
            R"(","email":"ann@example.com","subject":"My cash-out or gift card","body":"My card did not pay","gameName":"tarrowin"})"));
    EXPECT_TRUE(log.Contains("Send Email"));
    EXPECT_TRUE(PopupShown());

    // OK leaves the form for the screen before it.
    ASSERT_TRUE(Tap(*Form().popup->Find("Panel/OkButton")));
    Frames(2);
    EXPECT_NE(machine->currentState(), &support.contact->gameObject());
    EXPECT_FALSE(PopupShown());
}

TEST_F(ContactFormTest, AFailedMessageIsLoggedAndTheFormStaysReadyToSendAgain) {
    cloud->Handle(kSend, [](const platform::cloud::CloudInvokeRequest&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("body is missing");
    });
    FillIn();
    ASSERT_TRUE(Form().sendBtn->Click());
    Frames(2);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "body is missing"));
    EXPECT_EQ(machine->currentState(), &support.contact->gameObject());
    EXPECT_TRUE(SendEnabled());

    // The form keeps what was filled in, so the second attempt needs nothing but a backend that
    // answers. The list then holds two payloads, since the failed attempt is recorded too.
    cloud->Answer(kSend, "{}");
    ASSERT_TRUE(Form().sendBtn->Click());
    Frames(2);
    EXPECT_EQ(cloud->PayloadsOf(kSend).size(), 2u);
    EXPECT_TRUE(PopupShown());
}

}  // namespace
}  // namespace account
