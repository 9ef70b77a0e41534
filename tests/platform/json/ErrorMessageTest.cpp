/*
 * Checks two separate questions about an answer: whether it counts as a failure, decided by a
 * search of the raw text for one word, and what the failure says, taken from the parsed top-level
 * member. The first can say yes where the second finds an empty text or cannot read the answer at
 * all.
 */
#include "platform/json/ErrorMessage.h"

#include <gtest/gtest.h>

namespace platform::json {
namespace {

TEST(ErrorMessage, AnyMentionOfTheWordMarksAFailure) {
    struct Case {
        const char* answer;
        bool failure;
    };
    // The search is case-sensitive and sees the text before any JSON decoding: the escaped
    // spelling is the same member name to a parser but does not match here.
    const Case cases[] = {
        {R"({"errorMessage":"User not found"})", true},
        {R"({"result":{"inner":[{"errorMessage":"deep"}]}})", true},
        // A valid record that only mentions the word in a value is a failure as well.
        {R"({"machineName":"errorMessage","coins":3})", true},
        {"errorMessage", true},
        {R"({"coins":3,"error":"x","message":"y"})", false},
        {R"({"ErrorMessage":"other case"})", false},
        {R"({"error\u004dessage":"escaped"})", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsErrorMessage(c.answer), c.failure) << c.answer;
    }
}

TEST(ErrorMessage, TheTopLevelMemberIsTheFailureText) {
    struct Case {
        const char* answer;
        const char* message;
    };
    const Case texts[] = {
        {R"({"errorMessage":"User not found","errorType":"Error","stackTrace":[]})", "User not found"},
        {R"({"errorMessage":""})", ""},
        {R"({"errorMessage":null})", ""},
        // Mentioned deeper or in a value only: a failure without a text.
        {R"({"result":{"errorMessage":"deep"}})", ""},
        {R"({"machineName":"errorMessage"})", ""},
    };
    for (const Case& c : texts) {
        Result<std::string> message = ReadErrorMessage(c.answer);
        ASSERT_TRUE(message.ok()) << c.answer << ": " << message.error().message;
        EXPECT_EQ(*message, c.message) << c.answer;
    }
    // Not JSON, a member that is a number, and a top-level array: each is a read error, unlike a
    // missing or null member, which gives an empty text.
    const char* const unreadable[] = {"errorMessage", R"({"errorMessage":42})", R"(["errorMessage"])"};
    for (const char* answer : unreadable) {
        Result<std::string> message = ReadErrorMessage(answer);
        ASSERT_FALSE(message.ok()) << answer;
        EXPECT_TRUE(message.error().message.starts_with("JSON read failed")) << message.error().message;
    }
}

}  // namespace
}  // namespace platform::json
