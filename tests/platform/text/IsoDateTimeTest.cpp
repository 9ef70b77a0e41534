/*
 * Checks that a moment is written in one fixed UTC form and reads back equal, and that near misses
 * fail with an error quoting the input.
 */
#include "platform/text/IsoDateTime.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(IsoDateTimeTest, WrittenTextsReadBackAndOthersAreRefused) {
    const DateTime moment = DateTime::FromParts(2024, 3, 5, 14, 7, 9).value();
    EXPECT_EQ(IsoDateTime::Write(moment), "2024-03-05T14:07:09Z");
    EXPECT_EQ(IsoDateTime::Read("2024-03-05T14:07:09Z").value(), moment);
    // The fraction is a decimal part of the second: .5 is 500 ms, not 5.
    EXPECT_EQ(IsoDateTime::Read("2024-03-05T14:07:09.5Z").value() - moment, TimeSpan::FromMilliseconds(500));
    EXPECT_EQ(IsoDateTime::Write(DateTime::FromParts(9, 1, 2).value()), "0009-01-02T00:00:00Z");
    for (const char* wrong : {"", "3/5/2024 2:07:09 PM", "2024-03-05 14:07:09Z", "2024-03-05T14:07:09",
                              "2024-02-30T00:00:00Z", "2024-03-05T14:07:09.Z", "2024-03-05T24:00:00Z",
                              "2024-03-05T14:07:09+01:00", "2024-3-05T14:07:09Z"}) {
        Result<DateTime> read = IsoDateTime::Read(wrong);
        EXPECT_FALSE(read.ok()) << wrong;
        // EXPECT_FALSE doesn't stop the test, so error() needs this guard; the empty text is found
        // in any message.
        if (!read) {
            EXPECT_NE(read.error().message.find(wrong), std::string::npos) << read.error().message;
        }
    }
}

}  // namespace
}  // namespace platform::text
