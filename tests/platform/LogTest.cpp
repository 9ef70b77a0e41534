/*
 * Checks the logger through a Capture, which sees lines in memory, and through a real file in a
 * temporary folder. Another thread writes the file, so the test polls it for up to five seconds
 * instead of reading it once.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace platform::log {
namespace {

TEST(Log, CaptureSeesLinesWithTheirPrefixAndLevel) {
    Capture capture;
    Info("!aws - Calling lambda function {}", "Korvane_InitCheck");
    Error("Staus - broken");
    EXPECT_TRUE(capture.Contains(Level::Info, "!aws - Calling lambda function Korvane_InitCheck"));
    EXPECT_TRUE(capture.Contains(Level::Error, "Staus - broken"));
    // The `!aws` line was logged as Info, so asking for it as an Error must find nothing.
    EXPECT_FALSE(capture.Contains(Level::Error, "!aws"));
    EXPECT_EQ(capture.Count("!aws"), 1u);
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is written on the logging thread: every line arrives, in order, and a lone line does not
// wait in a buffer for the next one.
TEST(Log, FileLinesArriveInOrderAndALoneLineIsNotHeldBack) {
    std::random_device entropy;
    // The random suffix keeps runs that share the temporary directory apart.
    const auto folder =
        std::filesystem::temp_directory_path() / fmt::format("tarrowin-log-{:08x}", entropy());
    const auto file = folder / "test.log";
    OpenFile(file);
    auto waitFor = [&](const std::string& fragment) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string text = ReadAll(file);
        while (text.find(fragment) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            text = ReadAll(file);
        }
        // At the deadline the text is returned as it stands, and the caller's own check reports
        // what is missing.
        return text;
    };

    for (int i = 0; i < 2000; ++i) {
        Info("log-test line {:04}", i);
    }
    std::string text = waitFor("log-test line 1999");
    size_t at = 0;
    for (int i = 0; i < 2000; ++i) {
        at = text.find(fmt::format("log-test line {:04}", i), at);
        ASSERT_NE(at, std::string::npos) << "line " << i << " missing or out of order";
    }

    Info("log-test alone");
    EXPECT_NE(waitFor("log-test alone").find("[info] log-test alone"), std::string::npos);

    CloseFile();
    Info("log-test after closing");
    // An absence cannot be polled for, so a stray line gets 50 ms to turn up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadAll(file).find("log-test after closing"), std::string::npos);

    std::error_code ignored;
    // With an error code, a failed cleanup does not throw.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace platform::log
