#include "server/http/TokenCrypto.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace server {
namespace {

// Session tokens arrive from anyone: their text is read back only when it is the writer's own form.
TEST(TokenCryptoTest, UrlSafeBase64ReadsBackWhatItWroteAndNothingElse) {
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                     std::string("\xfb\xff\x00\x3e", 4), std::string(100, '\xff')}) {
        EXPECT_EQ(FromUrlSafeBase64(UrlSafeBase64(bytes)), bytes) << UrlSafeBase64(bytes);
    }
    EXPECT_EQ(UrlSafeBase64("\xfb\xff"), "-_8");
    for (const char* text : {"a", "abcde", "ab+c", "ab/c", "ab=c", "ab==", "a b", "ab\ncd", "ab.c"}) {
        EXPECT_EQ(FromUrlSafeBase64(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace server
