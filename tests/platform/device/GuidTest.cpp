/*
 * Checks the identifier type from two sides: random identifiers are drawn, printed, inspected
 * digit by digit and parsed back, and fixed texts are offered to the parser to pin down which
 * spelling it takes. The second test also ties one parsed value to its bytes and to both of its
 * text forms.
 */
#include "platform/device/Guid.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace platform::device {
namespace {

TEST(Guid, NewRandomIsALowercaseVersionFourIdentifierEachTimeDifferent) {
    std::set<std::string> seen;
    for (int draw = 0; draw < 2000; ++draw) {
        const std::string text = Guid::NewRandom().ToString();
        ASSERT_EQ(text.size(), 36u) << text;
        for (size_t index = 0; index < text.size(); ++index) {
            // Groups of 8, 4, 4, 4 and 12 digits put the dashes here: 8, then 8+1+4 = 13, 18 and
            // 23, for 36 characters in total.
            const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
            const char character = text[index];
            if (dash) {
                EXPECT_EQ(character, '-') << text;
            } else {
                EXPECT_TRUE((character >= '0' && character <= '9') || (character >= 'a' && character <= 'f'))
                    << text;
            }
        }
        // Index 14 opens the third group and holds the version. Index 19 opens the fourth, whose
        // top two bits are fixed at 10, which leaves 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Guid::Parse(text)->ToString(), text);
        seen.insert(text);
    }
    // A version 4 identifier has 122 random bits, so a repeat among 2000 draws means a broken
    // generator, not bad luck.
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(Guid, ParseAcceptsOnlyTheUsualTextForm) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        // Either case, any version; the zero identifier is an identifier too.
        {"00112233-4455-6677-8899-aabbccddeeff", true},
        {"00112233-4455-6677-8899-AABBCCDDEEFF", true},
        {"00000000-0000-0000-0000-000000000000", true},
        // Other forms of the same digits.
        {"{00112233-4455-6677-8899-aabbccddeeff}", false},
        {"00112233445566778899aabbccddeeff", false},
        {" 00112233-4455-6677-8899-aabbccddeeff", false},
        {"00112233-4455-6677-8899-aabbccddeeff ", false},
        {"0011223-34455-6677-8899-aabbccddeeff", false},
        // Not hexadecimal, or a digit short or over.
        {"00112233-4455-6677-8899-aabbccddeefg", false},
        {"00112233-4455-6677-8899-aabbccddeef", false},
        {"00112233-4455-6677-8899-aabbccddeeff0", false},
        {"+0112233-4455-6677-8899-aabbccddeeff", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(Guid::IsValid(text), valid) << text;
    }

    const auto parsed = Guid::Parse("00112233-4455-6677-8899-AABBCCDDEEFF");
    ASSERT_TRUE(parsed);
    const Guid::Bytes expected = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    // The bytes follow the order of the digits in the text; no group is byte-swapped. Capitals are
    // accepted but not kept, as the next check shows.
    EXPECT_EQ(parsed->AsBytes(), expected);
    EXPECT_EQ(parsed->ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(parsed->ToHex(), "00112233445566778899aabbccddeeff");
}

}  // namespace
}  // namespace platform::device
