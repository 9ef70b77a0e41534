#include "server/http/IdentityPool.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr const char* kPoolId = "eu-west-2:0123abcd";

class IdentityPoolTest : public ::testing::Test {
  protected:
    std::string NewIdentity() {
        const auto reply =
            pool_.Serve("AWSCognitoIdentityService.GetId", R"({"IdentityPoolId":"eu-west-2:0123abcd"})");
        return reply.status == 200 ? nlohmann::json::parse(reply.body).value("IdentityId", "")
                                   : reply.errorType;
    }
    std::string Keys(const std::string& identity) {
        const auto reply = pool_.Serve("AWSCognitoIdentityService.GetCredentialsForIdentity",
                                       nlohmann::json{{"IdentityId", identity}}.dump());
        return reply.status == 200 ? "keys" : reply.errorType;
    }

    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::from_time_t(1700000000);
    IdentityPool pool_{
        [this] { return now_; }, std::chrono::seconds(3600),
        [](std::string_view) { return platform::Result<std::optional<std::string>>(std::nullopt); }, 3};
};

// The pool's memory is bounded: identities without live keys make room for new ones, and their clients
// are told to ask again, as after a restart.
TEST_F(IdentityPoolTest, IdentitiesWithoutLiveKeysMakeRoomForNewOnes) {
    const std::string keyed = NewIdentity();
    ASSERT_EQ(Keys(keyed), "keys");
    const std::string idle = NewIdentity();
    NewIdentity();
    EXPECT_EQ(pool_.IdentityCount(), 3u);

    const std::string fourth = NewIdentity();
    EXPECT_TRUE(fourth.starts_with("eu-west-2:")) << fourth;
    EXPECT_EQ(pool_.IdentityCount(), 2u);
    EXPECT_EQ(Keys(idle), "ResourceNotFoundException");
    EXPECT_EQ(Keys(keyed), "keys");

    // All of them with live keys: no room.
    ASSERT_EQ(Keys(fourth), "keys");
    ASSERT_EQ(Keys(NewIdentity()), "keys");
    EXPECT_EQ(NewIdentity(), "LimitExceededException");
    // Keys run out, and the room comes back.
    now_ += std::chrono::hours(2);
    EXPECT_TRUE(NewIdentity().starts_with("eu-west-2:"));
}

}  // namespace
}  // namespace server
