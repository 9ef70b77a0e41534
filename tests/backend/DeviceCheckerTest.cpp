/*
 * Drives a DeviceChecker with a scripted device in a world stepped by hand, and checks when its
 * device record becomes available. Start() attaches the component, gives it the device and runs
 * one step; the tests set the device's willingness before that call and its answer after it. The
 * outcome is read from the checker's fields, or from the captured log once the checker no longer
 * exists.
 */
#include "backend/DeviceChecker.h"

#include <gtest/gtest.h>

#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace backend {
namespace {

class DeviceCheckerTest : public ::testing::Test {
  protected:
    DeviceChecker& Start() {
        auto& checker = world_.CreateObject("Systems").AddComponent<DeviceChecker>();
        // Assigned before the step, so that the scripted device is in place when the component
        // runs its first frame.
        checker.deviceServices = &device_;
        world_.Step(1.0 / 60);
        return checker;
    }

    platform::World world_;
    platform::device::ScriptedDeviceServices device_;
    platform::log::Capture log_;
};

TEST_F(DeviceCheckerTest, AcceptedRequestKeepsTheRecordOpenUntilTheDeviceAnswers) {
    DeviceChecker& checker = Start();
    EXPECT_TRUE(checker.loaded);
    EXPECT_FALSE(checker.RetrievedIDFA);
    EXPECT_EQ(checker.DeviceInfo, std::nullopt);
    EXPECT_TRUE(log_.Contains("Checking Device"));
    EXPECT_TRUE(log_.Contains("Can get it? True"));

    device_.AnswerAdvertisingRequests("ad-id-9", false, "limited");
    EXPECT_TRUE(checker.RetrievedIDFA);
    ASSERT_TRUE(checker.DeviceInfo);
    EXPECT_EQ(checker.DeviceInfo->Idfa, "ad-id-9");
    EXPECT_EQ(checker.DeviceInfo->Model, device_.deviceModel);
    EXPECT_EQ(checker.DeviceInfo->OS, device_.operatingSystem);
    // The advertising id belongs to the person: the log keeps only enough to tell two apart.
    EXPECT_TRUE(log_.Contains(
        "Gotten Device \n Info: advertisingId -> ad…-9(7), trackingEnabled -> False, error -> limited"));
    // The seven characters of "ad-id-9" are logged as the first two, the last two and the length:
    // ad…-9(7).
    EXPECT_FALSE(log_.Contains("ad-id-9"));
}

TEST_F(DeviceCheckerTest, RefusedRequestGivesARecordWithoutIdentifierAtOnce) {
    // Has to precede Start(), because the request has already been accepted or refused when
    // Start() returns.
    device_.acceptAdvertisingRequests = false;
    DeviceChecker& checker = Start();
    EXPECT_FALSE(checker.loaded);
    EXPECT_TRUE(checker.RetrievedIDFA);
    ASSERT_TRUE(checker.DeviceInfo);
    EXPECT_EQ(checker.DeviceInfo->Idfa, "");
    EXPECT_EQ(checker.DeviceInfo->Model, device_.deviceModel);
    EXPECT_TRUE(log_.Contains("Can get it? False"));
}

TEST_F(DeviceCheckerTest, AnswerAfterTheCheckerIsGoneIsDropped) {
    DeviceChecker& checker = Start();
    world_.Destroy(checker.gameObject());
    // The step completes the destruction before the answer arrives. The checker reference must not
    // be used from here on, so only the log can show whether the answer was handled.
    world_.Step(1.0 / 60);
    device_.AnswerAdvertisingRequests("ad-id-9", true);
    EXPECT_FALSE(log_.Contains("Gotten Device"));
}

}  // namespace
}  // namespace backend
