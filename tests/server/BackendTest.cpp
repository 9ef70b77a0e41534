#include <gtest/gtest.h>

#include "server/Backend.h"
#include "server/ServerTestSupport.h"
#include "server/storage/Query.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace server::testing {
namespace {

// The durability chosen at start decides whether answered calls wait for the disk.
TEST(BackendDurabilityTest, OnlyPowerLossDurabilitySyncsTheLog) {
    const struct {
        Durability durability;
        bool syncs;
    } cases[] = {{Durability::PowerLoss, true}, {Durability::ProcessCrash, false}};
    for (const auto& tested : cases) {
        TemporaryFolder folder;
        ManualClock clock;
        auto options = TestServerOptions(folder, clock);
        options.durability = tested.durability;
        auto opened = Backend::Open(options.BackendOptions());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        auto& backend = *opened.value();
        ASSERT_EQ(backend.Invoke("Korvane_InitCheck", {{"FBid", "durable-1"}, {"guest", true}}).status,
                  Backend::Invocation::Status::Answered);
        uint64_t syncs = 0;
        int64_t synchronous = -1;
        ASSERT_TRUE(backend.Inspect([&](Sql& sql) {
            syncs += dynamic_cast<SqliteSession&>(sql).database().LogSyncedThrough();
            Query query(sql, "PRAGMA synchronous");
            synchronous = query.Next() ? query.Int(0) : -1;
        }));
        EXPECT_EQ(syncs > 0, tested.syncs) << syncs;
        // Commits themselves never sync: either the runner does it for them or nobody does.
        EXPECT_EQ(synchronous, 1);
    }
}

}  // namespace
}  // namespace server::testing
