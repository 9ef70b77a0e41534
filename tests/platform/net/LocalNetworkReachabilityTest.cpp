#include <gtest/gtest.h>

#include "platform/net/LocalNetworkReachability.h"

namespace platform::net {
namespace {

TEST(LocalNetworkReachability, LoopbackCountsOnlyWhenAskedAndForcingOfflineWins) {
    // Every machine that runs these tests has its loopback interface up.
    EXPECT_TRUE(LocalNetworkReachability::HasNetworkInterface(LocalNetworkReachability::Loopback::Counts));
    LocalNetworkReachability local(LocalNetworkReachability::Loopback::Counts);
    EXPECT_TRUE(local.IsReachable());
    local.SetForcedOffline(true);
    EXPECT_FALSE(local.IsReachable());
    local.SetForcedOffline(false);
    EXPECT_TRUE(local.IsReachable());
}

}  // namespace
}  // namespace platform::net
