/*
 * Checks how request JSON is read and written: the limits on nesting and on the number of values,
 * the parse errors, and the bytes that are not UTF-8. Each limit is met from both sides, with text
 * built just at it and text one step past it. The constants size the input, but the expected
 * messages spell the numbers out, so the two have to change together.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/text/Utf8.h"
#include "server/http/JsonInput.h"

namespace server {
namespace {

// Two levels of objects give {"a":{"a":1}}: the innermost 1 is not a level, and the second loop
// closes as many as the first opened.
std::string Nested(size_t levels, bool objects) {
    std::string text;
    for (size_t i = 0; i < levels; ++i) {
        text += objects ? R"({"a":)" : "[";
    }
    text += "1";
    for (size_t i = 0; i < levels; ++i) {
        text += objects ? "}" : "]";
    }
    return text;
}

TEST(JsonInputTest, NestingIsReadUpToTheLimitAndRefusedPastIt) {
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "lists");
        const auto deepest = ParseJsonInput(Nested(kMaximumJsonDepth, objects));
        ASSERT_TRUE(deepest.ok()) << deepest.error().message;
        EXPECT_EQ(*deepest, nlohmann::json::parse(Nested(kMaximumJsonDepth, objects)));
        const auto deeper = ParseJsonInput(Nested(kMaximumJsonDepth + 1, objects));
        ASSERT_FALSE(deeper.ok());
        EXPECT_EQ(deeper.error().message, "the JSON is nested deeper than 64 levels");
    }
}

TEST(JsonInputTest, ValuesAreReadUpToTheLimitAndRefusedPastIt) {
    // The list counts as a value too.
    const auto list = [](size_t values) {
        std::string text = "[";
        // A count of 3 gives [{},{}], as the loop starts at 1 to leave room for the list itself.
        for (size_t i = 1; i < values; ++i) {
            text += i == 1 ? "{}" : ",{}";
        }
        return text + "]";
    };
    const auto most = ParseJsonInput(list(kMaximumJsonValues));
    ASSERT_TRUE(most.ok()) << most.error().message;
    EXPECT_EQ(most->size(), kMaximumJsonValues - 1);
    const auto more = ParseJsonInput(list(kMaximumJsonValues + 1));
    ASSERT_FALSE(more.ok());
    EXPECT_EQ(more.error().message, "the JSON has over 200000 values");
}

TEST(JsonInputTest, MalformedTextIsRefusedWithTheParsersReason) {
    // In turn: no text at all, an object cut short, text left over after a whole value, and a
    // string holding a byte that is not UTF-8.
    for (const std::string text : {"", "{\"a\":", "{\"a\":1}x", "\"\xFF\""}) {
        SCOPED_TRACE(text);
        const auto parsed = ParseJsonInput(text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find("parse error"), std::string::npos) << parsed.error().message;
    }
}

TEST(JsonInputTest, AnswersWriteBytesThatAreNotUtf8AsReplacements) {
    EXPECT_EQ(DumpJson({{"message", "at /\xFF"}}), "{\"message\":\"at /\xEF\xBF\xBD\"}");
    EXPECT_TRUE(platform::text::IsWellFormedUtf8("caf\xC3\xA9"));
    // C3 opens a two-byte sequence, so text that ends right after it is malformed.
    EXPECT_FALSE(platform::text::IsWellFormedUtf8("caf\xC3"));
    EXPECT_FALSE(platform::text::IsWellFormedUtf8("\xFF"));
}

}  // namespace
}  // namespace server
