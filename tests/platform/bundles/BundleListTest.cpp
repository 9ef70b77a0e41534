#include "platform/bundles/BundleList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::bundles {
namespace {

TEST(BundleListTest, ParsesRecords) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<BundleRecord> records;
    };
    const std::vector<Case> cases = {
        {"two records, a final line feed adds none",
         "cards 1a2b\nreels 3c4d\n",
         {{"cards", "1a2b"}, {"reels", "3c4d"}}},
        {"no final line feed", "cards 1a2b", {{"cards", "1a2b"}}},
        {"nothing is trimmed: the carriage return is part of the checksum",
         "cards 1a2b\r\n",
         {{"cards", "1a2b\r"}}},
        {"fields after the checksum are ignored", "cards 1a2b extra more", {{"cards", "1a2b"}}},
        {"no checksum", "cards\nreels \n", {{"cards", std::nullopt}, {"reels", ""}}},
        {"empty names are skipped", "\n\n cards 1\n\nreels 2", {{"reels", "2"}}},
        {"empty", "", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto records = BundleList::Parse(test.text);
        ASSERT_TRUE(records) << records.error().message;
        EXPECT_EQ(*records, test.records);
    }
}

TEST(BundleListTest, RefusesTextThatIsNoList) {
    for (const std::string& text :
         {std::string("cards 1\0\n", 9), std::string("cards \xff\xfe\n"), std::string("cards\x1b[2J 1\n"),
          std::string(BundleList::kMaxBytes + 1, 'a')}) {
        EXPECT_FALSE(BundleList::Parse(text)) << text.substr(0, 20);
    }
}

TEST(BundleListTest, PlainFileNames) {
    for (const char* name : {"cards.bundle", "A-b_c.9", ".hidden", "..bundle"}) {
        EXPECT_TRUE(BundleList::IsPlainFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "...", "art/cards.bundle", "..\\cards", "/cards", "a?b", "a#b",
                             "a%2Fb", "C:cards", "tab\tbed"}) {
        EXPECT_FALSE(BundleList::IsPlainFileName(name)) << name;
    }
}

TEST(BundleListTest, ReadsChecksumsAsCrc32) {
    EXPECT_EQ(BundleList::ReadChecksum("cbf43926"), 0xcbf43926u);
    EXPECT_EQ(BundleList::ReadChecksum("CBF43926"), 0xcbf43926u);
    EXPECT_EQ(BundleList::ReadChecksum("1a2b"), 0x1a2bu);
    for (const char* text : {"", "1a2b\r", "v2", "123456789"}) {
        EXPECT_FALSE(BundleList::ReadChecksum(text)) << text;
    }
}

}  // namespace
}  // namespace platform::bundles
