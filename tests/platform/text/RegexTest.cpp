#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/text/Regex.h"

namespace platform {
namespace {

// The cash-out form's e-mail pattern with its two conditions written as lookaheads, (?(?=")...) and
// (?(?=\[)...), the form PCRE2 reads.
constexpr std::string_view kEmailPattern =
    R"re(^(?(?=")(".+?(?<!\\)"@)|(([0-9a-z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-z])@))(?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-z][-\w]*[0-9a-z]*\.)+[a-z0-9][\-a-z0-9]{0,22}[a-z0-9]))$)re";

Regex EmailRegex() {
    auto regex = Regex::Compile(kEmailPattern, {.caseless = true, .unicode = true});
    EXPECT_TRUE(regex.ok()) << (regex.ok() ? "" : regex.error().message);
    return std::move(regex).value();
}

struct AddressCase {
    std::string address;
    bool valid;
};

TEST(Regex, EmailPatternAcceptsAndRejectsAddresses) {
    const Regex email = EmailRegex();
    const AddressCase cases[] = {
        // A name, the at sign, a domain and a two-letter top-level domain; letters in either case.
        {"name@domain.uk", true},
        {"David.Jones@Proseware.COM", true},
        {"d.j@server1.proseware.com", true},
        {"j@proseware.com9", true},
        {"js#internal@proseware.com", true},
        {"first-last+tag@sub-domain.example.org", true},
        // Quoted local part, which may hold characters the plain form refuses.
        {R"("j\"s\""@proseware.com)", true},
        {R"("john doe"@example.com)", true},
        // Address literal: four numbers of one to three digits in brackets.
        {"j_9@[129.126.118.1]", true},
        {"j@[1.2.3]", false},
        {"j@[1234.1.1.1]", false},
        // Letters beyond ASCII count as word characters in the local part.
        {"jörg@example.de", true},
        // Two dots in a row, or a dot or symbol at either end of the local part.
        {"j..s@proseware.com", false},
        {"j.@server1.proseware.com", false},
        {".js@proseware.com", false},
        {"js*@proseware.com", false},
        // The top-level domain is 2 to 24 characters, starting and ending with a letter or digit.
        {"name@domain.c", false},
        {"name@domain." + std::string(24, 'a'), true},
        {"name@domain." + std::string(25, 'a'), false},
        {"name@domain.co-", false},
        {"js@proseware..com", false},
        {"name@localhost", false},
        // Missing pieces.
        {"", false},
        {"@domain.com", false},
        {"name@", false},
        {"name.domain.com", false},
        {"name@@domain.com", false},
        {"na me@domain.com", false},
    };
    for (const auto& [address, valid] : cases) {
        EXPECT_EQ(email.IsMatch(address), valid) << address;
    }
}

TEST(Regex, EmailPatternWithoutUnicodeRefusesLettersBeyondAscii) {
    auto ascii = Regex::Compile(kEmailPattern, {.caseless = true});
    ASSERT_TRUE(ascii.ok());
    EXPECT_FALSE(ascii->IsMatch("jörg@example.de"));
    EXPECT_TRUE(ascii->IsMatch("JORG@example.de"));
}

TEST(Regex, HostileAddressesEndAsNoMatch) {
    const Regex email = EmailRegex();
    const std::string hostile[] = {
        // A domain label that never reaches its dot: [-\w]*[0-9a-z]* can split it in n² ways.
        "a@" + std::string(4998, 'a'),
        "a@" + std::string(4997, 'a') + "!",
        // A local part that never reaches its at sign.
        std::string(4999, 'a') + "!",
        // A quoted local part that never closes.
        "\"" + std::string(4999, 'a'),
        // Labels that all end in a dot but leave no top-level domain.
        "a@" +
            [] {
                std::string labels;
                while (labels.size() < 4998) {
                    labels += "a.";
                }
                return labels;
            }(),
    };
    for (const auto& text : hostile) {
        EXPECT_FALSE(email.IsMatch(text)) << text.substr(0, 20) << "... (" << text.size() << " bytes)";
    }
}

TEST(Regex, CompileErrorsCarryMessageAndOffset) {
    struct Case {
        std::string pattern;
        std::string expected;
    };
    const Case cases[] = {
        // The conditional as first written, with a bare quote as its condition.
        {R"re(^(?(")a|b)$)re", "offset 4"},
        {"(abc", "offset 4: missing closing parenthesis"},
        {"a{2,1}", "offset 5"},
        {"[z-a]", "offset 3: range out of order"},
    };
    for (const auto& [pattern, expected] : cases) {
        auto regex = Regex::Compile(pattern);
        ASSERT_FALSE(regex.ok()) << pattern;
        EXPECT_NE(regex.error().message.find(expected), std::string::npos)
            << pattern << " -> " << regex.error().message;
    }
}

TEST(Regex, MatchGivesGroupsWithOffsetsAndUnsetGroups) {
    auto regex = Regex::Compile(R"((?<user>\w+)@(\w+)(\.(\w+))?(!)?)");
    ASSERT_TRUE(regex.ok());
    EXPECT_EQ(regex->GroupCount(), 5u);
    EXPECT_EQ(regex->GroupIndex("user"), 1u);
    EXPECT_EQ(regex->GroupIndex("missing"), std::nullopt);

    auto captures = regex->Match("mail to ann@example.org now");
    ASSERT_TRUE(captures.has_value());
    ASSERT_EQ(captures->groups.size(), 6u);
    EXPECT_EQ(captures->Text(0), "ann@example.org");
    EXPECT_EQ(captures->groups[0].offset, 8u);
    EXPECT_EQ(captures->Text(1), "ann");
    EXPECT_EQ(captures->Text(2), "example");
    EXPECT_EQ(captures->Text(4), "org");
    EXPECT_EQ(captures->groups[4].offset, 20u);
    // A trailing optional group that did not take part is present but unmatched.
    EXPECT_FALSE(captures->groups[5].matched);
    EXPECT_EQ(captures->Text(5), "");
    EXPECT_EQ(captures->Text(99), "");

    auto partial = regex->Match("bob@host");
    ASSERT_TRUE(partial.has_value());
    EXPECT_FALSE(partial->groups[3].matched);
    EXPECT_FALSE(partial->groups[4].matched);

    EXPECT_FALSE(regex->Match("no address here").has_value());
}

TEST(Regex, EmptyGroupIsMatchedAndDistinctFromUnset) {
    auto regex = Regex::Compile("^(a*)(b)?$");
    ASSERT_TRUE(regex.ok());
    auto captures = regex->Match("");
    ASSERT_TRUE(captures.has_value());
    EXPECT_TRUE(captures->groups[1].matched);
    EXPECT_EQ(captures->Text(1), "");
    EXPECT_FALSE(captures->groups[2].matched);
}

TEST(Regex, OptionsChangeWhatMatches) {
    struct Case {
        std::string pattern;
        Regex::Options options;
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        {"^abc$", {}, "ABC", false},
        {"^abc$", {.caseless = true}, "ABC", true},
        {"^ÄBC$", {.caseless = true, .unicode = true}, "äbc", true},
        {"^\\w+$", {}, "straße", false},
        {"^\\w+$", {.unicode = true}, "straße", true},
        {"^b$", {}, "a\nb\nc", false},
        {"^b$", {.multiline = true}, "a\nb\nc", true},
        {"^a.b$", {}, "a\nb", false},
        {"^a.b$", {.dotAll = true}, "a\nb", true},
        {"^a b # a comment\n$", {.extended = true}, "ab", true},
        // Text that is not UTF-8 never matches a Unicode pattern.
        {".", {.unicode = true}, "\xff", false},
    };
    for (const auto& [pattern, options, text, matches] : cases) {
        auto regex = Regex::Compile(pattern, options);
        ASSERT_TRUE(regex.ok()) << pattern << ": " << regex.error().message;
        EXPECT_EQ(regex->IsMatch(text), matches) << pattern << " on " << text;
    }
}

TEST(Regex, LimitsTurnRunawayBacktrackingIntoNoMatchWithAWarning) {
    struct Case {
        std::string name;
        std::string pattern;
        Regex::Limits limits;
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"match limit", "^(a+)+$", {.match = 10'000}, std::string(40, 'a') + "b", "match limit exceeded"},
        {"depth limit", "^(a|b)*c$", {.depth = 50}, std::string(200, 'a') + "xc", "depth limit exceeded"},
        {"heap limit",
         "^(a|b)*c$",
         {.heapKibibytes = 1},
         std::string(4000, 'a') + "xc",
         "heap limit exceeded"},
        {"text length", "^a+$", {.textBytes = 100}, std::string(101, 'a'), "longer than the limit of 100"},
    };
    for (const auto& [name, pattern, limits, text, logged] : cases) {
        auto regex = Regex::Compile(pattern, {}, limits);
        ASSERT_TRUE(regex.ok()) << name;
        log::Capture capture;
        EXPECT_FALSE(regex->IsMatch(text)) << name;
        EXPECT_FALSE(regex->Match(text).has_value()) << name;
        EXPECT_TRUE(capture.Contains(log::Level::Warning, logged)) << name;
    }
}

TEST(Regex, CopiesShareTheCompiledPattern) {
    auto compiled = Regex::Compile("^x+$");
    ASSERT_TRUE(compiled.ok());
    const Regex copy = compiled.value();
    EXPECT_EQ(copy.Pattern(), "^x+$");
    EXPECT_TRUE(copy.IsMatch("xxx"));
    EXPECT_TRUE(compiled->IsMatch("x"));
}

}  // namespace
}  // namespace platform
