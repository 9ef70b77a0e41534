/*
 * Checks the consent pop-up built as the scene catalogue builds it: its age texts, the two stored
 * answers and the shared instance. An answer given through SetPreference passes the age toggle
 * first and is stored only when that is on. SetConsent is checked separately for storing,
 * reporting to a callback and closing.
 */
#include "ads/AdSettings.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "scenes/ConsentScreens.h"
#include "scenes/SceneCatalog.h"

namespace ads {
namespace {

class AdSettingsTest : public ::testing::Test {
  protected:
    // The batch holds back the activation hooks until the pop-up is fully built, so its texts and
    // shared instance are set up from complete parts.
    AdSettingsTest() {
        world_.BeginActivationBatch();
        platform::GameObject& canvas = scenes::CreateCanvas(world_, "MainCanvas");
        settings_ = &scenes::BuildConsentPopup(world_, canvas, preferences_);
        world_.EndActivationBatch();
    }
    // Shut down while preferences_, which the pop-up was given, still exists; as a later member it
    // is destroyed before world_.
    ~AdSettingsTest() override { world_.Shutdown(); }

    platform::World world_;
    platform::MemoryPreferenceStore preferences_;
    AdSettings* settings_ = nullptr;
};

TEST_F(AdSettingsTest, TheAgeStatementAndItsErrorName18) {
    EXPECT_EQ(settings_->_ageGatingText->text,
              "Tarrowin is a 18+ game. Please verify that you are 18 years of age or older");
    EXPECT_EQ(settings_->_ageGatingErrorText->text,
              "Tarrowin is a 18+ game. If you do not meet this requirement, please uninstall the game");
    EXPECT_FALSE(settings_->_ageGatingError->activeSelf());
    EXPECT_EQ(AdSettings::Instance(), settings_);
}

// The allow and deny buttons with the age toggle off and on.
TEST_F(AdSettingsTest, AnAnswerIsStoredOnlyWithTheAgeConfirmed) {
    struct Case {
        bool ageConfirmed;
        bool allow;
        // An optional keeps "nothing stored" apart from a stored 0, which is a real answer: ads
        // allowed, but not targeted.
        std::optional<int> targeted;  // none: nothing stored
    };
    const Case cases[] = {
        {false, true, std::nullopt},
        {false, false, std::nullopt},
        {true, true, 1},
        {true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "age " << c.ageConfirmed << ", allow " << c.allow);
        // Every case starts from the same state. An accepted answer closes the pop-up and a
        // refused one leaves the error open, and either would spoil the next case.
        preferences_.DeleteAll();
        settings_->GDPRPopup->SetActive(true);
        settings_->CloseAgeGatingError();
        settings_->_ageGatingToggle->SetIsOn(c.ageConfirmed);
        settings_->SetPreference(c.allow);
        // With the age unconfirmed, deny is refused just like allow: the pop-up stays, the error
        // appears and neither key is written.
        if (!c.targeted) {
            EXPECT_TRUE(settings_->GDPRPopup->activeSelf());
            EXPECT_TRUE(settings_->_ageGatingError->activeSelf());
            // The key itself is looked for, because reading a missing number could not be told
            // from a stored 0.
            EXPECT_FALSE(preferences_.HasKey("hasSeenGDPR"));
            EXPECT_FALSE(preferences_.HasKey("targetedAdsEnabled"));
            continue;
        }
        EXPECT_FALSE(settings_->GDPRPopup->activeSelf());
        EXPECT_FALSE(settings_->_ageGatingError->activeSelf());
        EXPECT_EQ(preferences_.GetInt("hasSeenGDPR"), 1);
        EXPECT_EQ(preferences_.GetInt("targetedAdsEnabled"), *c.targeted);
        EXPECT_TRUE(settings_->HasSeenGDPRPopup());
        EXPECT_EQ(settings_->TargetedAdsEnabled(), *c.targeted == 1);
    }
}

TEST_F(AdSettingsTest, SetConsentStoresReportsAndCloses) {
    std::optional<bool> reported;
    // The variable starts empty, so a callback that never ran differs from one that reported
    // false. The age toggle is not touched in this test.
    settings_->_consentCallback = [&](bool consent) {
        reported = consent;
    };
    settings_->SetConsent(true);
    EXPECT_EQ(reported, true);
    EXPECT_EQ(preferences_.GetInt("targetedAdsEnabled"), 1);
    EXPECT_EQ(preferences_.GetInt("hasSeenGDPR"), 1);
    EXPECT_FALSE(settings_->GDPRPopup->activeSelf());
}

TEST(AdSettingsFormatTest, EveryPlaceholderTakesTheAge) {
    // Both placeholders are replaced, text without one comes back unchanged, and an empty age
    // simply removes the placeholder.
    EXPECT_EQ(AdSettings::FormatAge("{0}+ and {0}", "18"), "18+ and 18");
    EXPECT_EQ(AdSettings::FormatAge("no age", "18"), "no age");
    EXPECT_EQ(AdSettings::FormatAge("{0}", ""), "");
}

// No fixture is used, since a pop-up would set the instance. Run after the fixture's tests in one
// process, this also needs their shutdown to have cleared it.
TEST(AdSettingsInstanceTest, NoneBeforeOneIsCreatedSaysSo) {
    platform::log::Capture log;
    EXPECT_EQ(AdSettings::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "AdSettings singleton hasn't been created yet. "));
}

}  // namespace
}  // namespace ads
