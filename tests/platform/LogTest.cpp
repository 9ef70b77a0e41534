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
    EXPECT_FALSE(capture.Contains(Level::Error, "!aws"));
    EXPECT_EQ(capture.Count("!aws"), 1u);
}

}  // namespace
}  // namespace platform::log
