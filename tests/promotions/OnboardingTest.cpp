/*
 * Checks how the help walkthrough ends: which events it records and when its close action runs.
 * The fixture listens before a walkthrough is opened, so the start event is caught too. Closing
 * runs OnClose while the screen still exists, and the object is gone after the following frames.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/AWSFixture.h"
#include "promotions/Onboarding.h"

namespace promotions {
namespace {

using ::testing::ElementsAre;

// The walkthrough over the backend client, whose analytics events it records.
class OnboardingTest : public backend::testing::AWSFixture {
  protected:
    OnboardingTest() {
        CreateAWS();
        events_ = backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
            events.push_back(event.location + "/" + event.eventDescription);
        });
        Frames();
    }

    Onboarding& Open() {
        platform::GameObject& screen = world_->CreateObject("HelpScreen");
        auto& walkthrough = screen.AddComponent<Onboarding>();
        // Each run of the close action adds one entry, so the list shows both how often it ran and
        // whether the screen was still there.
        walkthrough.OnClose = [this] {
            // Still there while its close action runs.
            closedWhileShown.push_back(world_->Find("HelpScreen") != nullptr);
        };
        return walkthrough;
    }

    std::vector<std::string> events;
    std::vector<bool> closedWhileShown;

  private:
    platform::Connection events_;
};

TEST_F(OnboardingTest, SkippingRunsTheCloseActionFirstAndRecordsOnlyTheSkip) {
    Onboarding& walkthrough = Open();
    walkthrough.Skip();
    // After Skip this has no further effect: a second run would add another entry to
    // closedWhileShown, and a finish event would follow the skip.
    walkthrough.CloseHelp();  // a second tap in the same frame
    Frames();
    EXPECT_THAT(closedWhileShown, ElementsAre(true));
    EXPECT_EQ(world_->Find("HelpScreen"), nullptr);
    EXPECT_THAT(events, ElementsAre("OnBoarding/OnBoarding_Started", "OnBoarding/OnBoarding_Skipped"));
}

TEST_F(OnboardingTest, FinishingRecordsTheFinish) {
    Open().CloseHelp();
    Frames();
    EXPECT_THAT(closedWhileShown, ElementsAre(true));
    EXPECT_THAT(events, ElementsAre("OnBoarding/OnBoarding_Started", "OnBoarding/OnBoarding_Finished"));
}

}  // namespace
}  // namespace promotions
