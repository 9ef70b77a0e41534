#include "server/EmbeddedBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

TEST(EmbeddedBackendTest, KeepsItsPortFromRunToRunAndTakesAnotherWhenItIsTaken) {
    TemporaryFolder folder;
    int first = 0;
    {
        auto started = StartEmbeddedBackend(folder.path());
        ASSERT_TRUE(started.ok()) << started.error().message;
        first = (*started)->Port();
    }
    {
        auto again = StartEmbeddedBackend(folder.path());
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ((*again)->Port(), first);
    }
    httplib::Server squatter;
    ASSERT_TRUE(squatter.bind_to_port("127.0.0.1", first));
    auto moved = StartEmbeddedBackend(folder.path());
    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_NE((*moved)->Port(), first);
    EXPECT_TRUE(httplib::Client("127.0.0.1", (*moved)->Port()).Get("/live/time"));
}

}  // namespace
}  // namespace server::testing
