/*
 * Opens library files that cannot serve as libcurl and checks that the error names both the file
 * and the cause, which differs between a missing file and a real library without curl's functions.
 */
#include "platform/net/CurlLibrary.h"

#include <string>

#include <gtest/gtest.h>

namespace platform::net {
namespace {

TEST(CurlLibraryTest, FileThatCannotServeIsAnErrorNamingItAndTheLoadersReason) {
    struct Case {
        const char* what;
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"no such file", "/nonexistent/libcurl.so.4", "cannot open shared object file"},
        // A real library, but not libcurl: the first function looked up is missing.
        {"another library", "libm.so.6", "curl_global_init"},
    };
    for (const Case& test : cases) {
        Result<CurlLibrary> library = CurlLibrary::Open(test.file);
        ASSERT_FALSE(library) << test.what;
        const std::string& message = library.error().message;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check.
        EXPECT_EQ(message.rfind("cannot load " + test.file + ": ", 0), 0U) << test.what << ": " << message;
        EXPECT_NE(message.find(test.reason), std::string::npos) << test.what << ": " << message;
    }
}

}  // namespace
}  // namespace platform::net
