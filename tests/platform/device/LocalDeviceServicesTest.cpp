/*
 * Exercises the desktop device services against real files, real child processes and a real
 * main-thread queue. The fixture gives each test its own temporary data folder, and most tests
 * create services through it, act, and then inspect the folder, the captured log or the services'
 * own records. Advertising answers arrive only when the queue is drained, so those tests request
 * first, drain next and check last. Address opening runs a small shell script in place of the
 * system opener, and its result is polled for because it finishes in another process.
 */
#include "platform/device/LocalDeviceServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/device/Guid.h"
#include "platform/log/Log.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform::device {
namespace {

using storage_test::TemporaryFolder;

// A missing file reads as an empty string, so a comparison with expected text fails instead of
// throwing.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before the caller goes on.
    std::ofstream(file) << text;
}

// A stand-in for xdg-open: writes how many arguments it got and the first one, then exits with the
// given status. The output appears under its final name only once complete.
std::filesystem::path WriteOpener(const TemporaryFolder& folder, const std::string& name, int exitStatus) {
    auto script = folder / name;
    WriteFile(script,
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\nexit " +
                  std::to_string(exitStatus) + "\n");
    // The script is started as a program, so it needs the execute permission that a newly written
    // file lacks.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Waits for something another process does, with a watchdog so that a broken launcher fails the
// test instead of hanging it.
bool WaitFor(const std::function<bool()>& done) {
    // The steady clock keeps the 20-second limit independent of changes to the system time. The
    // condition is called on every poll, so it may also do work that moves the wait forward.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class LocalDeviceServicesTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder_.Ok()); }

    // Fills in the fixture's folder when the options name none, so an empty data folder can't be
    // tested through this helper. On failure it records the error and returns null, which callers
    // must check before using the result.
    std::unique_ptr<LocalDeviceServices> Make(LocalDeviceServices::Options options = {}) {
        if (options.dataFolder.empty()) {
            options.dataFolder = folder_.Path();
        }
        auto services = LocalDeviceServices::Create(std::move(options), queue_);
        EXPECT_TRUE(services.ok()) << (services.ok() ? "" : services.error().message);
        return services.ok() ? std::move(services).value() : nullptr;
    }

    TemporaryFolder folder_;
    // Belongs to the fixture and so outlives the services that tests create as locals; answers
    // still queued can be drained after those services are gone.
    MainThreadQueue queue_;
};

// The form of a device identifier: 32 lowercase hexadecimal digits without dashes, unlike the
// dashed advertising identifier.
bool IsDeviceIdentifier(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(LocalDeviceServicesTest, IdentifiersAreMadeOnceAndKeptAcrossRuns) {
    auto first = Make();
    ASSERT_TRUE(first);
    const std::string device = first->DeviceUniqueIdentifier();
    EXPECT_TRUE(IsDeviceIdentifier(device)) << device;
    EXPECT_FALSE(first->DeviceModel().empty());
    EXPECT_FALSE(first->OperatingSystem().empty());
    std::string advertising;
    // The return value says only whether the request was accepted. The identifier is filled in by
    // the callback during the drain below.
    ASSERT_TRUE(first->RequestAdvertisingIdentifier(
        [&](const std::string& identifier, bool, const std::string&) { advertising = identifier; }));
    queue_.Drain();
    EXPECT_TRUE(Guid::IsValid(advertising)) << advertising;
    // The first services are gone before the second are made, so the equal identifiers must come
    // from the folder and not from a live object.
    first.reset();

    auto second = Make();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->DeviceUniqueIdentifier(), device);
    std::string again;
    ASSERT_TRUE(second->RequestAdvertisingIdentifier(
        [&](const std::string& identifier, bool, const std::string&) { again = identifier; }));
    queue_.Drain();
    EXPECT_EQ(again, advertising);

    // Another device (data folder) is another player.
    TemporaryFolder other;
    ASSERT_TRUE(other.Ok());
    auto elsewhere = Make({.dataFolder = other.Path()});
    ASSERT_TRUE(elsewhere);
    EXPECT_NE(elsewhere->DeviceUniqueIdentifier(), device);
}

TEST_F(LocalDeviceServicesTest, StoredIdentifiersAreKeptOrReplacedByWhatTheyHold) {
    struct Case {
        const char* name;
        std::string stored;
        std::string expected;  // empty: replaced by a new identifier
    };
    // Whitespace around the identifier is tolerated, but its digits are not repaired: capitals or
    // 30 digits instead of 32 lead to a new identifier.
    const Case cases[] = {
        {"valid", "00112233445566778899aabbccddeeff\n", "00112233445566778899aabbccddeeff"},
        {"surrounding space", "  00112233445566778899aabbccddeeff \r\n", "00112233445566778899aabbccddeeff"},
        {"upper case", "00112233445566778899AABBCCDDEEFF\n", ""},
        {"too short", "00112233445566778899aabbccddee\n", ""},
        {"empty", "", ""},
        {"garbage", "\x01\x02 not an identifier", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder folder;
        ASSERT_TRUE(folder.Ok());
        WriteFile(folder / "device-id", test.stored);
        // Capturing starts before the services exist, so a warning logged while they are being
        // created is seen too.
        log::Capture capture;
        auto services = Make({.dataFolder = folder.Path()});
        ASSERT_TRUE(services);
        const std::string identifier = services->DeviceUniqueIdentifier();
        if (!test.expected.empty()) {
            EXPECT_EQ(identifier, test.expected);
            EXPECT_FALSE(capture.Contains(log::Level::Warning, "device-id"));
        } else {
            EXPECT_TRUE(IsDeviceIdentifier(identifier)) << identifier;
            // The replacement must reach the disk as well, or the next run would find the bad text
            // again and choose yet another identifier.
            EXPECT_EQ(ReadFile(folder / "device-id"), identifier + "\n");
            EXPECT_TRUE(capture.Contains(log::Level::Warning, "device-id"));
        }
    }

    // A stored advertising identifier in capitals is the same identifier, reported in lowercase.
    TemporaryFolder folder;
    ASSERT_TRUE(folder.Ok());
    // Capitals are accepted here, while the same capitals in device-id cause a replacement.
    WriteFile(folder / "advertising-id", "00112233-4455-4677-8899-AABBCCDDEEFF\n");
    auto services = Make({.dataFolder = folder.Path()});
    ASSERT_TRUE(services);
    std::string advertising;
    ASSERT_TRUE(services->RequestAdvertisingIdentifier(
        [&](const std::string& identifier, bool, const std::string&) { advertising = identifier; }));
    queue_.Drain();
    EXPECT_EQ(advertising, "00112233-4455-4677-8899-aabbccddeeff");
}

TEST_F(LocalDeviceServicesTest, ProgramsStartingTogetherAgreeOnOneIdentifier) {
    constexpr int kPrograms = 8;
    // Both vectors get their full size before any thread starts. Each thread writes only its own
    // element, so no lock is needed and nothing is reallocated under a running thread.
    std::vector<std::string> identifiers(kPrograms);
    std::vector<std::string> errors(kPrograms);
    std::vector<std::thread> threads;
    threads.reserve(kPrograms);
    for (int index = 0; index < kPrograms; ++index) {
        // The index is captured by value because the loop changes it while earlier threads may
        // still be running.
        threads.emplace_back([&, index] {
            // Each thread has its own queue, as a separate program would; the data folder is all
            // they share. Errors are stored and checked after the joins.
            MainThreadQueue queue;
            auto services = LocalDeviceServices::Create({.dataFolder = folder_.Path()}, queue);
            if (services.ok()) {
                identifiers[index] = (*services)->DeviceUniqueIdentifier();
            } else {
                errors[index] = services.error().message;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int index = 0; index < kPrograms; ++index) {
        EXPECT_EQ(errors[index], "");
        EXPECT_EQ(identifiers[index], identifiers[0]);
    }
    // The winner on disk must be the identifier everyone reported, otherwise the next run would
    // disagree with all eight.
    EXPECT_EQ(ReadFile(folder_ / "device-id"), identifiers[0] + "\n");
    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        ++files;
    }
    // The count is exact, so a leftover from any of the eight creators makes the test fail.
    EXPECT_EQ(files, 2u);
}

TEST_F(LocalDeviceServicesTest, CreateFailsWhenTheDataFolderCannotHoldIdentifiers) {
    WriteFile(folder_ / "file", "in the way");
    // An empty path names no folder, and a folder can't be created beneath a regular file. Create
    // is called directly because the fixture's helper would replace the empty path.
    const std::filesystem::path folders[] = {"", folder_ / "file" / "data"};
    for (const auto& dataFolder : folders) {
        auto services = LocalDeviceServices::Create({.dataFolder = dataFolder}, queue_);
        ASSERT_FALSE(services.ok()) << dataFolder;
        EXPECT_FALSE(services.error().message.empty());
    }
}

TEST_F(LocalDeviceServicesTest, AdvertisingIdentifierAnswersOnALaterDrain) {
    struct Case {
        const char* name;
        LocalDeviceServices::Options options;
        bool accepted;
        std::string identifier;
        bool tracking;
        std::string error;
    };
    const std::string kIdentifier = "00112233-4455-4677-8899-aabbccddeeff";
    // A configured error wins over a configured identifier: the answer then carries an empty
    // identifier and no tracking. The first case leaves the tracking option alone and expects
    // true, which pins its default.
    const Case cases[] = {
        {"tracking", {.advertisingIdentifier = kIdentifier}, true, kIdentifier, true, ""},
        {"limited tracking",
         {.advertisingIdentifier = kIdentifier, .trackingEnabled = false},
         true,
         kIdentifier,
         false,
         ""},
        {"failure",
         {.advertisingIdentifier = kIdentifier, .advertisingError = "no identifier service"},
         true,
         "",
         false,
         "no identifier service"},
        {"refused", {.advertisingRequestAccepted = false}, false, "", false, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto services = Make(test.options);
        ASSERT_TRUE(services);
        int answers = 0;
        std::string identifier;
        bool tracking = false;
        std::string error;
        const bool accepted = services->RequestAdvertisingIdentifier(
            [&](const std::string& givenIdentifier, bool givenTracking, const std::string& givenError) {
                ++answers;
                identifier = givenIdentifier;
                tracking = givenTracking;
                error = givenError;
            });
        EXPECT_EQ(accepted, test.accepted);
        // The callback must not run inside the request, even though the answer is already known
        // from the options.
        EXPECT_EQ(answers, 0);
        // The answer may outlive the services that made it.
        services.reset();
        queue_.Drain();
        // A refused request never answers, so the values keep their initial state; an accepted one
        // answers exactly once.
        EXPECT_EQ(answers, test.accepted ? 1 : 0);
        EXPECT_EQ(identifier, test.identifier);
        EXPECT_EQ(tracking, test.tracking);
        EXPECT_EQ(error, test.error);
    }
}

TEST_F(LocalDeviceServicesTest, OpenAddressHandsTheAddressToTheOpenerAsOneArgument) {
    const auto opener = WriteOpener(folder_, "opener", 0);
    auto services = Make({.addressOpener = opener.string()});
    ASSERT_TRUE(services);
    // Spaces, quotes, a separator, a pipe, a wildcard and command substitutions would all be acted
    // on by a shell. If one interpreted this address, it would be split or would create a file
    // named "pwned".
    const std::string address = "https://example.com/a b;touch pwned&x=$(id)|`id`'\"*";

    const Status opened = services->OpenAddress(address);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The call can return before the opener has written anything, so the test waits for the
    // renamed output file, which is complete once it exists.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(opener.string() + ".out"); }));
    EXPECT_EQ(ReadFile(opener.string() + ".out"), "1\n" + address + "\n");
    // A relative "pwned" would land in the working directory of whatever ran the command, so both
    // the data folder and the test's own directory are checked.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_EQ(services->OpenedAddresses(), std::vector<std::string>{address});

    // A refused address reaches neither the opener nor the record.
    std::filesystem::remove(opener.string() + ".out");
    log::Capture capture;
    EXPECT_FALSE(services->OpenAddress("file:///etc/passwd").ok());
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "file:///etc/passwd"));
    EXPECT_EQ(services->OpenedAddresses().size(), 1u);
    services.reset();
    EXPECT_FALSE(std::filesystem::exists(opener.string() + ".out"));
}

TEST_F(LocalDeviceServicesTest, OpenerFailuresReachTheCallerOrTheLog) {
    const std::string address = "https://example.com/";

    // Missing program: the caller hears of it at once.
    {
        log::Capture capture;
        auto services = Make({.addressOpener = (folder_ / "no-such-opener").string()});
        ASSERT_TRUE(services);
        const Status opened = services->OpenAddress(address);
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().message.find("no-such-opener"), std::string::npos) << opened.error().message;
        EXPECT_TRUE(capture.Contains(log::Level::Warning, "no-such-opener"));
    }

    // A program that runs and fails: only its exit tells, so the log says it once it is collected.
    {
        const auto opener = WriteOpener(folder_, "failing-opener", 3);
        log::Capture capture;
        auto services = Make({.addressOpener = opener.string()});
        ASSERT_TRUE(services);
        ASSERT_TRUE(services->OpenAddress(address).ok());
        // The exit status is noticed only when finished openers are collected, so every poll
        // collects before it looks at the log.
        EXPECT_TRUE(WaitFor([&] {
            services->CollectFinishedOpeners();
            return capture.Contains(log::Level::Warning, "exit status 3");
        }));
    }

    // No program at all (a headless run): logged and kept, nothing started.
    {
        log::Capture capture;
        // An empty opener still counts as success, and the address is recorded as it would be with
        // a program.
        auto services = Make({.addressOpener = ""});
        ASSERT_TRUE(services);
        EXPECT_TRUE(services->OpenAddress(address).ok());
        EXPECT_TRUE(capture.Contains(log::Level::Info, address));
        EXPECT_EQ(services->OpenedAddresses(), std::vector<std::string>{address});
    }
}

TEST_F(LocalDeviceServicesTest, SharesAreKeptAndAMissingFileIsRefused) {
    auto services = Make();
    ASSERT_TRUE(services);
    WriteFile(folder_ / "screenshot.png", "png");
    const ShareRequest text{
        .body = "Use my code 42", .mimeType = "text/html", .chooserTitle = "Select sharing app"};
    const ShareRequest picture{.body = "Look https://example.com",
                               .file = folder_ / "screenshot.png",
                               .mimeType = "image/png",
                               .showChooser = true};
    EXPECT_TRUE(services->Share(text).ok());
    EXPECT_TRUE(services->Share(picture).ok());

    // The capture begins after the two accepted shares, so the warning can come only from the
    // refused one.
    log::Capture capture;
    const Status missing = services->Share({.body = "x", .file = folder_ / "missing.png"});
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "missing.png"));
    // The record keeps the accepted requests whole and in order; the refused one leaves no entry.
    EXPECT_EQ(services->SharedItems(), (std::vector<ShareRequest>{text, picture}));
}

TEST_F(LocalDeviceServicesTest, ASharedScreenshotAndItsTextAreWrittenIntoTheSharedFolder) {
    auto services = Make();
    ASSERT_TRUE(services);
    WriteFile(folder_ / "screenshot.png", "png bytes");
    log::Capture capture;
    // This share has both a text and a picture and so yields two files. The next has text alone,
    // which makes two texts and one picture in total.
    ASSERT_TRUE(
        services->Share({.body = "Look", .file = folder_ / "screenshot.png", .mimeType = "image/png"}).ok());
    ASSERT_TRUE(services->Share({.body = "Use my code 42", .mimeType = "text/html"}).ok());

    std::vector<std::string> texts;
    std::vector<std::string> pictures;
    // Files are sorted by extension and compared by content, so the test doesn't depend on the
    // names chosen for them. Each path must also appear in the log, where a person would look for
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "shared")) {
        std::ifstream stream(entry.path());
        std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        (entry.path().extension() == ".png" ? pictures : texts).push_back(content);
        EXPECT_TRUE(capture.Contains(log::Level::Info, entry.path().string())) << entry.path();
    }
    // Directory order is unspecified, so the texts are sorted before comparison. Each one ends
    // with a newline in its file, which the clipboard copy does not have.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Look\n", "Use my code 42\n"}));
    EXPECT_EQ(pictures, std::vector<std::string>{"png bytes"});
    // The last text is the one to paste.
    EXPECT_EQ(services->ClipboardText(), "Use my code 42");
}

TEST_F(LocalDeviceServicesTest, ClipboardIsInMemoryUntilAWindowLayerReplacesIt) {
    auto services = Make();
    ASSERT_TRUE(services);
    EXPECT_EQ(services->ClipboardText(), "");
    services->SetClipboardText("ABC123");
    EXPECT_EQ(services->ClipboardText(), "ABC123");

    std::string system = "from the system";
    // Both handlers refer to the same local string, so a read shows what the system holds and a
    // write through the services can be seen directly.
    services->SetClipboardHandlers([&] { return system; }, [&](std::string_view text) { system = text; });
    EXPECT_EQ(services->ClipboardText(), "from the system");
    services->SetClipboardText("code");
    EXPECT_EQ(system, "code");

    // Half a pair would write to one clipboard and read another: both go back to memory.
    services->SetClipboardHandlers([&] { return system; }, nullptr);
    // The memory still holds "ABC123" and not "code": while the handlers were installed, writes
    // went to them alone.
    EXPECT_EQ(services->ClipboardText(), "ABC123");
}

TEST_F(LocalDeviceServicesTest, ScreenCaptureNeedsARendererAndStaysInTheDataFolder) {
    auto services = Make();
    ASSERT_TRUE(services);
    {
        log::Capture capture;
        EXPECT_FALSE(services->CaptureScreen("screenshot.png").ok());
        EXPECT_TRUE(capture.Contains(log::Level::Warning, "screenshot.png"));
    }

    std::vector<std::filesystem::path> asked;
    // Starts as success and is captured by reference, so assigning an error later changes what the
    // installed handler returns.
    Status answer;
    services->SetScreenCaptureHandler([&](const std::filesystem::path& file) {
        asked.push_back(file);
        return answer;
    });
    // A relative name is resolved against the data folder, while an absolute path reaches the
    // handler unchanged.
    EXPECT_TRUE(services->CaptureScreen("screenshot.png").ok());
    EXPECT_TRUE(services->CaptureScreen("/elsewhere/shot.png").ok());
    EXPECT_FALSE(services->CaptureScreen("../outside.png").ok());
    // Checking only the start of the name would miss this one: "shots/.." cancels out and leaves
    // "../outside.png", one level above the data folder.
    EXPECT_FALSE(services->CaptureScreen("shots/../../outside.png").ok());
    EXPECT_FALSE(services->CaptureScreen("").ok());
    // The list holds just the two accepted paths, so the refused names were stopped before the
    // handler was called.
    EXPECT_EQ(asked, (std::vector<std::filesystem::path>{folder_ / "screenshot.png", "/elsewhere/shot.png"}));

    answer = Error{"renderer busy"};
    log::Capture capture;
    const Status failed = services->CaptureScreen("screenshot.png");
    ASSERT_FALSE(failed.ok());
    // The handler's own error reaches the caller unaltered, and the log repeats it.
    EXPECT_EQ(failed.error().message, "renderer busy");
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "renderer busy"));

    // Removing the handler restores the initial state, in which a capture is refused.
    services->SetScreenCaptureHandler(nullptr);
    EXPECT_FALSE(services->CaptureScreen("screenshot.png").ok());
}

}  // namespace
}  // namespace platform::device
