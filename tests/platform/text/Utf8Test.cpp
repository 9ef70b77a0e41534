#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(Utf8Test, IllFormedSequencesBecomeOneReplacementEach) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        // Well-formed text of every length stays as it is.
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        // A Latin-1 byte, a stray continuation byte, and bytes that never occur.
        {"caf\xE9", "caf" + replacement},
        {"\x80x", replacement + "x"},
        {"\xC0\xAF\xFF", replacement + replacement + replacement},
        // A sequence cut off by the end or by a plain byte ends before that byte.
        {"\xE2\x82", replacement},
        {"\xE2\x82x", replacement + "x"},
        // Overlong forms, surrogates and values past U+10FFFF.
        {"\xE0\x80\xAF", replacement + replacement + replacement},
        {"\xED\xA0\x80", replacement + replacement + replacement},
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(DecodeUtf8(entry.bytes), entry.text) << "bytes of length " << entry.bytes.size();
    }
}

}  // namespace
}  // namespace platform::text
