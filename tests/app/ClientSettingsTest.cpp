/*
 * Checks how a JSON settings file and an optional base address from the command line become the
 * server addresses the client uses. Text enters through ClientSettings::Parse, or through Load
 * when it is read from disk, and Resolve then combines the result with the command line into a
 * BackendAddresses. All three steps give either a value or an error with a message, so the tests
 * check for success before they read the value. The address tests at the top cover the rules below
 * that: how one base is spread over the addresses and which texts count as usable or local.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/BackendAddresses.h"
#include "app/ClientSettings.h"
#include "platform/storage/TemporaryFolder.h"

namespace app {
namespace {

TEST(BackendAddressesTest, OneBaseGivesEveryAddress) {
    // The base ends in a slash, which is dropped before paths are joined: functions and content
    // come out as the bare base, and configuration gets one slash before "config/" rather than
    // two.
    const BackendAddresses addresses = BackendAddresses::FromBase("http://127.0.0.1:8080/");
    EXPECT_EQ(addresses.functions, "http://127.0.0.1:8080");
    EXPECT_EQ(addresses.configuration, "http://127.0.0.1:8080/config/");
    EXPECT_EQ(addresses.time, "http://127.0.0.1:8080/live/time");
    EXPECT_EQ(addresses.geolocation, "http://127.0.0.1:8080/live/geo");
    EXPECT_EQ(addresses.content, "http://127.0.0.1:8080");
    EXPECT_EQ(addresses.graph, "http://127.0.0.1:8080/graph/");
    EXPECT_TRUE(addresses.AllOnThisMachine());
}

TEST(BackendAddressesTest, LoopbackAndUsableAddresses) {
    struct Case {
        const char* address;
        bool usable;
        bool loopback;
    };
    const Case cases[] = {
        {"http://localhost:1234/x", true, true},
        {"HTTP://127.0.0.1", true, true},
        {"http://[::1]:8080/", true, true},
        {"https://user@127.0.0.5:99", true, true},
        {"http://127.example.com", true, false},  // a name, not an address
        {"https://backend.example.com/prod", true, false},
        {"ftp://127.0.0.1", false, false},
        {"127.0.0.1:8080", false, false},
        {"http://", false, false},
        {"http://:8080/", false, false},
        {"http://host/with space", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CheckServerAddress(c.address).ok(), c.usable);
        EXPECT_EQ(IsLoopbackAddress(c.address), c.loopback);
    }
}

TEST(ClientSettingsTest, CommandLineBaseThenTheFilesOwnAddresses) {
    struct Case {
        const char* file;
        std::optional<std::string> commandLine;
        BackendAddresses expected;
    };
    const BackendAddresses fromFileBase = BackendAddresses::FromBase("http://file-base");
    BackendAddresses commandLineWithOwnContent = BackendAddresses::FromBase("http://cli");
    commandLineWithOwnContent.content = "https://cdn.example.com/game";
    // With no base at all, only the address the file names is filled in and the others keep their
    // defaults.
    BackendAddresses onlyTime;
    onlyTime.time = "http://clock/now";
    BackendAddresses ownGraph = BackendAddresses::FromBase("http://file-base");
    ownGraph.graph = "http://social/graph/";
    const Case cases[] = {
        {"{}", std::nullopt, BackendAddresses{}},
        {R"({"backend": "http://file-base"})", std::nullopt, fromFileBase},
        {R"({"backend": "http://file-base"})", "http://cli", BackendAddresses::FromBase("http://cli")},
        {R"({"backend": "http://file-base", "content": "https://cdn.example.com/game"})", "http://cli",
         commandLineWithOwnContent},
        {R"({"time": "http://clock/now"})", std::nullopt, onlyTime},
        {R"({"backend": "http://file-base", "graph": "http://social/graph/"})", std::nullopt, ownGraph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto settings = ClientSettings::Parse(c.file);
        // Stops the test at the first file that fails to parse, since the result holds no settings
        // to resolve after that.
        ASSERT_TRUE(settings) << settings.error().message;
        auto addresses = settings->Resolve(c.commandLine);
        ASSERT_TRUE(addresses) << addresses.error().message;
        EXPECT_EQ(addresses->functions, c.expected.functions);
        EXPECT_EQ(addresses->configuration, c.expected.configuration);
        EXPECT_EQ(addresses->time, c.expected.time);
        EXPECT_EQ(addresses->geolocation, c.expected.geolocation);
        EXPECT_EQ(addresses->content, c.expected.content);
        EXPECT_EQ(addresses->graph, c.expected.graph);
    }
}

TEST(ClientSettingsTest, AdNetworkMembersReplaceOnlyTheirDefaults) {
    auto settings = ClientSettings::Parse(
        R"({"ads": {"loadDelaySeconds": 2, "loadFailureRate": 0.25, "errorCode": -5, "adLengthSeconds": 3}})");
    ASSERT_TRUE(settings) << settings.error().message;
    EXPECT_EQ(settings->ads.loadDelaySeconds, 2);
    // An exact comparison works here because 0.25 has an exact binary form.
    EXPECT_EQ(settings->ads.loadFailureRate, 0.25);
    EXPECT_EQ(settings->ads.errorCode, -5);
    EXPECT_EQ(settings->ads.adLengthSeconds, 3);
    // These last two members are absent from the JSON, so they must still hold their defaults.
    EXPECT_EQ(settings->ads.displayFailureRate, 0);
    EXPECT_EQ(settings->ads.interstitialCloseDelaySeconds, 2);
}

TEST(ClientSettingsTest, MistakesAreNamed) {
    struct Case {
        const char* file;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"confguration": "http://x/"})", "unknown setting \"confguration\""},
        {R"({"time": 5})", "setting \"time\" must be a text"},
        {R"(["http://x"])", "expected a JSON object"},
        {R"({"backend": "http://x")", ""},  // malformed: the reader's own message
        {R"({"geolocation": "geo.example.com"})", "setting \"geolocation\": 'geo.example.com'"},
        {R"({"ads": 1})", "setting \"ads\" must be an object"},
        {R"({"ads": {"loadFailureRate": 1.5}})", "\"loadFailureRate\" must be a number from 0 to 1"},
        {R"({"ads": {"adLengthSeconds": "5"}})", "\"adLengthSeconds\" must be a number"},
        {R"({"ads": {"errorCode": 2.5}})", "\"errorCode\" must be a whole number"},
        {R"({"ads": {"loadDelay": 1}})", "unknown member \"loadDelay\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto settings = ClientSettings::Parse(c.file);
        std::string message = settings ? std::string() : settings.error().message;
        // A mistake may come out while parsing or only when the addresses are resolved. If Parse
        // accepts the file, Resolve has to refuse it.
        if (settings) {
            auto addresses = settings->Resolve(std::nullopt);
            ASSERT_FALSE(addresses);
            message = addresses.error().message;
        }
        // Checked apart from the fragment, so a failure must say something even where the case
        // asks for no particular wording.
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
}

TEST(ClientSettingsTest, FileInTheDataFolder) {
    platform::storage_test::TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A file that does not exist is not an error: Load succeeds and gives settings without a
    // backend.
    auto missing = ClientSettings::Load(folder / ClientSettings::kFileName);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->backend);

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it. Opening it again below truncates it, so the broken text replaces
    // this one.
    std::ofstream(folder / ClientSettings::kFileName) << R"({"backend": "http://127.0.0.1:9000"})";
    auto present = ClientSettings::Load(folder / ClientSettings::kFileName);
    ASSERT_TRUE(present);
    EXPECT_EQ(present->backend, "http://127.0.0.1:9000");

    std::ofstream(folder / ClientSettings::kFileName) << "{oops";
    auto broken = ClientSettings::Load(folder / ClientSettings::kFileName);
    ASSERT_FALSE(broken);
    // An error from Load carries the file's name, so the message tells which file to correct.
    EXPECT_NE(broken.error().message.find(ClientSettings::kFileName), std::string::npos);
}

}  // namespace
}  // namespace app
