/*
 * Checks how the address of a function call is parsed and which file names may be served. A
 * qualifier can follow the name in the path label or come in the query, and the cases fix the
 * result when it is in one, in both or in neither. The parsing functions are called directly, with
 * no server running.
 */
#include <string>

#include <gtest/gtest.h>

#include "server/http/LambdaProtocol.h"

namespace server {
namespace {

TEST(LambdaProtocolTest, FunctionNamesInTheFormsTheServiceAccepts) {
    const struct {
        const char* label;
        const char* query;
        const char* name;  // nullptr: refused
        const char* qualifier;
    } cases[] = {
        {"Korvane_InitCheck", "", "Korvane_InitCheck", ""},
        {"Korvane_InitCheck", "dev", "Korvane_InitCheck", "dev"},
        {"Korvane_InitCheck:prod", "", "Korvane_InitCheck", "prod"},
        {"Korvane_InitCheck:prod", "prod", "Korvane_InitCheck", "prod"},
        {"123456789012:function:my-function", "$LATEST", "my-function", "$LATEST"},
        {"arn:aws:lambda:eu-west-2:123456789012:function:my-function:7", "", "my-function", "7"},
        // Refused: a mismatch of the two qualifiers, bad characters, empty parts, too many parts.
        {"Korvane_InitCheck:prod", "dev", nullptr, ""},
        {"bad name", "", nullptr, ""},
        {"", "", nullptr, ""},
        {"name:", "", nullptr, ""},
        {"name", "bad qualifier", nullptr, ""},
        {"a:b:c:d:e", "", nullptr, ""},
    };
    for (const auto& tested : cases) {
        auto address = lambda::ParseFunctionAddress(tested.label, tested.query);
        // A refused case has no name to compare, so it ends here, before the address is
        // dereferenced.
        if (tested.name == nullptr) {
            EXPECT_FALSE(address.ok()) << tested.label << " ? " << tested.query;
            continue;
        }
        ASSERT_TRUE(address.ok()) << tested.label << ": " << address.error().message;
        EXPECT_EQ(address->name, tested.name);
        EXPECT_EQ(address->qualifier, tested.qualifier);
    }
}

TEST(LambdaProtocolTest, QueryParametersAreReadFromTheTargetAndDecoded) {
    EXPECT_EQ(lambda::QueryParameter("/f/invocations?Qualifier=%24LATEST", "Qualifier"), "$LATEST");
    EXPECT_EQ(lambda::QueryParameter("/f/invocations?a=1&Qualifier=dev", "Qualifier"), "dev");
    // A parameter without a value reads as empty text and one that is absent reads as nullopt, so
    // a caller can tell the two apart.
    EXPECT_EQ(lambda::QueryParameter("/f/invocations?Qualifier", "Qualifier"), "");
    EXPECT_EQ(lambda::QueryParameter("/f/invocations", "Qualifier"), std::nullopt);
}

TEST(LambdaProtocolTest, OnlyPlainFileNamesAreServed) {
    for (const char* name : {"bundlesDebug.txt", "cards_a.bundle", "config1.0.0.json", "A-b_c.9"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
    // Dots within a name pass above, while the names here that start with one are refused, among
    // them the two that stand for folders.
    for (const char* name : {"", ".", "..", ".hidden", "../x", "a/b", "a\\b", "name with space", "nul\x01"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
    // Length alone is enough for a refusal: every character here is a plain letter.
    EXPECT_FALSE(IsPlainFileName(std::string(256, 'a')));
}

}  // namespace
}  // namespace server
