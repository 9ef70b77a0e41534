/*
 * Taps the buttons of the settings screen and checks its labels, the addresses handed to the
 * device, the recorded events and the log. The fixture opens the screen once through the rig; the
 * tests then change preferences, values, addresses or the device kind, and tap or reopen to see
 * the effect.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/SupportRig.h"

namespace account {
namespace {

using ::testing::ElementsAre;

class CountingAdvert : public platform::Behaviour<CountingAdvert, Pellum::Advert> {
  public:
    int asked = 0;
    bool IsRewardedLoaded() override { return false; }
    bool IsInterstitialLoaded() override { return false; }
    void ShowAdsPopup() override { ++asked; }
};

class SettingsManagerTest : public testing::SupportRig {
  protected:
    // The version is in place before the screen first shows. Events are emptied last, so the exact
    // lists below hold only what a test's own taps record.
    SettingsManagerTest() {
        device.appVersion = "2.3.4";
        Start();
        Open(*support.settings);
        events.clear();
    }
    SettingsManager& Manager() const { return *support.manager; }
    platform::GameObject& Button(const char* name) const {
        return *support.settings->gameObject().Find(name);
    }
};

TEST_F(SettingsManagerTest, TheScreenShowsTheGameIdTheVersionAndTheSignInLabel) {
    EXPECT_EQ(Manager()._gameIdText->text, std::string("Game ID: ") + testing::kDeviceId);
    EXPECT_EQ(Manager()._gameVersionText->text, "Version: 2.3.4");
    EXPECT_EQ(Manager()._loginText->text, "Login");

    // Filled afresh each time it shows: a Facebook player is offered sign-out.
    preferences.SetInt("GuestLogin", 0);
    // Both changes happen while the screen is open. Going to the contact form and back makes it
    // show again, which refills the labels.
    values.userId().SetNewValue("fb-7");
    Open(*support.contact);
    Open(*support.settings);
    EXPECT_EQ(Manager()._gameIdText->text, "Game ID: fb-7");
    EXPECT_EQ(Manager()._loginText->text, "Logout");
}

TEST_F(SettingsManagerTest, LinksOpenTheirPagesAndAreRecorded) {
    for (const char* name : {"PrivacyPolicyButton", "FacebookButton", "StoreButton"}) {
        ASSERT_TRUE(Tap(Button(name))) << name;
    }
    // Only the device kind differs from the earlier tap on the same button, so the different
    // address comes from that choice alone.
    device.appleDevice = true;
    ASSERT_TRUE(Tap(Button("StoreButton")));
    Frames();
    const scenes::SupportLinks links;
    EXPECT_THAT(
        device.openedAddresses,
        ElementsAre(links.privacyPolicy, links.facebook,
                    "https://tarrowin.example/download/android?id=com.tarrowin.game", links.appleStore));
    // Each event ends in the address as it was opened, so the third carries the filled-in store
    // address and not its format text.
    const std::string at = backend::AWS::Instance->LastTransitionEventLocation() + "/Link_Clicked/";
    EXPECT_THAT(events, ElementsAre(at + links.privacyPolicy, at + links.facebook,
                                    at + device.openedAddresses[2], at + links.appleStore));
}

TEST_F(SettingsManagerTest, AnAddressTheDeviceRefusesIsLoggedAndNotRecorded) {
    Manager()._facebook = "file:///etc/passwd";
    // The brace opens a placeholder that is never closed, so no address can be made from this
    // text.
    Manager()._playStore = "https://store.example/{";
    ASSERT_TRUE(Tap(Button("FacebookButton")));
    ASSERT_TRUE(Tap(Button("StoreButton")));
    EXPECT_THAT(device.openedAddresses, ElementsAre());
    EXPECT_THAT(events, ElementsAre());
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "is no format text"));
}

TEST_F(SettingsManagerTest, TheConsentButtonAsksTheAdFacadeOrSaysThereIsNone) {
    ASSERT_TRUE(Tap(Button("AdConsentButton")));
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "no ad facade"));

    auto& advert = support.settings->gameObject().AddComponent<CountingAdvert>();
    Manager()._advert = advert;
    ASSERT_TRUE(Tap(Button("AdConsentButton")));
    EXPECT_EQ(advert.asked, 1);
}

}  // namespace
}  // namespace account
