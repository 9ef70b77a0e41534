#include "platform/device/ScriptedDeviceServices.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/TemporaryFolder.h"

namespace platform::device {
namespace {

TEST(ScriptedDeviceServices, AdvertisingRequestsWaitForTheTest) {
    ScriptedDeviceServices device;
    std::vector<std::string> answers;
    // Joins the three values with slashes, so "id", true and no error become "id/tracking/".
    auto record = [&](const std::string& identifier, bool tracking, const std::string& error) {
        answers.push_back(identifier + "/" + (tracking ? "tracking" : "limited") + "/" + error);
    };
    ASSERT_TRUE(device.RequestAdvertisingIdentifier(record));
    // A request made while answering waits for the next answer.
    ASSERT_TRUE(device.RequestAdvertisingIdentifier([&](const std::string&, bool, const std::string&) {
        answers.push_back("second");
        device.RequestAdvertisingIdentifier(record);
    }));
    EXPECT_TRUE(answers.empty());

    device.AnswerAdvertisingRequests("id", true);
    // Both waiting requests are answered in the order made. The one added by the second callback
    // stays pending, so a callback that asks again cannot make the answering loop endless.
    EXPECT_EQ(answers, (std::vector<std::string>{"id/tracking/", "second"}));
    EXPECT_EQ(device.PendingAdvertisingRequests(), 1u);
    device.AnswerAdvertisingRequests("", false, "none");
    EXPECT_EQ(answers.back(), "/limited/none");

    device.acceptAdvertisingRequests = false;
    EXPECT_FALSE(device.RequestAdvertisingIdentifier(record));
    EXPECT_EQ(device.PendingAdvertisingRequests(), 0u);
}

TEST(ScriptedDeviceServices, CapturesAppearOnlyWhenFinished) {
    storage_test::TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    ScriptedDeviceServices device;
    device.dataFolder = folder.Path();

    ASSERT_TRUE(device.CaptureScreen("screenshot.png").ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "screenshot.png"));
    // CaptureScreen only accepts the request; the file is written here.
    ASSERT_TRUE(device.FinishCaptures().ok());
    std::ifstream stream(folder / "screenshot.png", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
    // The eight bytes that open a PNG file.
    EXPECT_TRUE(bytes.starts_with("\x89PNG\r\n\x1a\n"));

    device.captureResult = Error{"no renderer"};
    EXPECT_FALSE(device.CaptureScreen("second.png").ok());
    ASSERT_TRUE(device.FinishCaptures().ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "second.png"));
    // A failed capture is still recorded, with its path resolved against the data folder, but no
    // file follows.
    EXPECT_EQ(device.captureRequests,
              (std::vector<std::filesystem::path>{folder / "screenshot.png", folder / "second.png"}));
}

TEST(ScriptedDeviceServices, AddressesPassTheDeviceCheck) {
    ScriptedDeviceServices device;
    EXPECT_TRUE(device.OpenAddress("https://example.com").ok());
    EXPECT_FALSE(device.OpenAddress("file:///etc/passwd").ok());
    device.openAddressResult = Error{"no browser"};
    EXPECT_FALSE(device.OpenAddress("mailto:a@example.com").ok());
    // The file address fails the check and is not recorded. The mail address passes it, so it is
    // recorded although the scripted result is an error.
    EXPECT_EQ(device.openedAddresses,
              (std::vector<std::string>{"https://example.com", "mailto:a@example.com"}));
}

}  // namespace
}  // namespace platform::device
