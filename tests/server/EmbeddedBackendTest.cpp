/*
 * Checks that an embedded backend keeps its port from run to run, moves when that port is taken,
 * and reports a failed opening. Start hands back a backend that already has a port while its
 * database may still be opening; WaitUntilOpen then gives the outcome of that opening.
 */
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
        auto started = EmbeddedBackend::Start(folder.path());
        ASSERT_TRUE(started.ok()) << started.error().message;
        ASSERT_TRUE((*started)->WaitUntilOpen());
        first = (*started)->Port();
    }
    {
        // The first backend is destroyed at the end of its block, so its port is free again; the
        // folder is what the two runs share.
        auto again = EmbeddedBackend::Start(folder.path());
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ((*again)->Port(), first);
    }
    httplib::Server squatter;
    ASSERT_TRUE(squatter.bind_to_port("127.0.0.1", first));
    auto moved = EmbeddedBackend::Start(folder.path());
    ASSERT_TRUE(moved.ok()) << moved.error().message;
    // Asked before the opening has ended: the request waits in the connection queue.
    EXPECT_NE((*moved)->Port(), first);
    EXPECT_TRUE(httplib::Client("127.0.0.1", (*moved)->Port()).Get("/live/time"));
    EXPECT_TRUE((*moved)->WaitUntilOpen());
}

TEST(EmbeddedBackendTest, AnOpeningThatFailsSaysWhyAndLetsThePortGo) {
    TemporaryFolder folder;
    // The database's place is taken by a folder.
    std::filesystem::create_directories(folder.path() / "server.db");
    auto started = EmbeddedBackend::Start(folder.path());
    ASSERT_TRUE(started.ok()) << started.error().message;
    const int port = (*started)->Port();
    const platform::Status opened = (*started)->WaitUntilOpen();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("server.db"), std::string::npos) << opened.error().message;
    // Destroying the backend must come before the bind below, which fails while the port is still
    // held.
    started->reset();
    httplib::Server next;
    EXPECT_TRUE(next.bind_to_port("127.0.0.1", port));
}

}  // namespace
}  // namespace server::testing
