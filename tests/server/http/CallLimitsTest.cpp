/*
 * Checks call throttling at three levels. The first tests drive the token buckets directly with
 * time points they make up, so refilling is exact and nothing sleeps. The fixture then starts a
 * real server with given limits and calls it over HTTP, where an empty bucket must turn into a 429
 * answer. The last test covers how the limits are read from settings, both the defaults and values
 * that must be refused.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/http/TokenBuckets.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

TEST(TokenBucketsTest, TakesTheBurstThenRefillsAtTheRate) {
    TokenBuckets buckets({.perSecond = 2, .burst = 3});
    // The bucket learns the time only from this argument, so all waiting below is arithmetic on
    // one made-up start.
    const auto start = TokenBuckets::Clock::time_point{} + 100s;
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(buckets.Take("a", start), TokenBuckets::Clock::duration::zero()) << call;
    }
    const auto wait = buckets.Take("a", start);
    // At 2 tokens per second a token takes 500 ms, so an empty bucket asks for at most that long.
    // The lower bound leaves room for rounding.
    EXPECT_GT(wait, 400ms);
    EXPECT_LE(wait, 500ms);
    // Another key has its own bucket.
    EXPECT_EQ(buckets.Take("b", start), TokenBuckets::Clock::duration::zero());
    // Half a second brings one token back, and only one.
    EXPECT_EQ(buckets.Take("a", start + 500ms), TokenBuckets::Clock::duration::zero());
    // The refused call at the start must not have cost anything, or the half second would not have
    // paid for the call just before this one.
    EXPECT_GT(buckets.Take("a", start + 500ms), TokenBuckets::Clock::duration::zero());
    // A long pause refills up to the burst, no more.
    for (int call = 0; call < 3; ++call) {
        // An hour at 2 per second would be 7200 tokens; the burst of 3 caps them, so the fourth
        // call is refused.
        EXPECT_EQ(buckets.Take("a", start + 1h), TokenBuckets::Clock::duration::zero()) << call;
    }
    EXPECT_GT(buckets.Take("a", start + 1h), TokenBuckets::Clock::duration::zero());
}

TEST(TokenBucketsTest, NoRateIsNoLimit) {
    TokenBuckets buckets({.perSecond = 0, .burst = 0});
    for (int call = 0; call < 1000; ++call) {
        ASSERT_EQ(buckets.Take("a", TokenBuckets::Clock::time_point{}),
                  TokenBuckets::Clock::duration::zero());
    }
    // With no rate there is nothing to remember, so no bucket is stored for the key.
    EXPECT_EQ(buckets.Keys(), 0u);
}

// A caller that makes up a new key for every call (a new player id, a spoofed id) fills the map only
// up to its bound, and a caller that keeps calling meanwhile stays throttled.
TEST(TokenBucketsTest, KeysAreBoundedAndBusyOnesKept) {
    // The second argument bounds the number of keys held, here 1600 against the 100000 made up
    // below.
    TokenBuckets buckets({.perSecond = 1, .burst = 5}, 1600);
    const auto start = TokenBuckets::Clock::time_point{} + 100s;
    for (int call = 0; call < 5; ++call) {
        ASSERT_EQ(buckets.Take("busy", start), TokenBuckets::Clock::duration::zero());
    }
    for (int key = 0; key < 100000; ++key) {
        buckets.Take("made-up-" + std::to_string(key), start + 10ms);
        if (key % 500 == 0) {
            // Ten milliseconds at 1 per second refill only 0.01 of a token. If the busy key had
            // been dropped to make room, it would come back with a full burst of 5 and this call
            // would pass.
            ASSERT_GT(buckets.Take("busy", start + 10ms), TokenBuckets::Clock::duration::zero()) << key;
        }
    }
    EXPECT_LE(buckets.Keys(), 1600u);
    // Long keys are cut, not kept whole.
    for (int call = 0; call < 5; ++call) {
        buckets.Take(std::string(1 << 20, 'x'), start + 10ms);
    }
    // The five calls before used up the burst, so the sixth being refused shows that a cut key
    // still leads to the same bucket each time.
    EXPECT_GT(buckets.Take(std::string(1 << 20, 'x'), start + 10ms), TokenBuckets::Clock::duration::zero());
    EXPECT_GT(buckets.Take("busy", start + 20ms), TokenBuckets::Clock::duration::zero());
}

class CallLimitsTest : public ::testing::Test {
  protected:
    void Start(const nlohmann::json& limits) {
        auto options = TestServerOptions(folder_, clock_, TestSettings({}, {{"callLimits", limits}}));
        auto started = DevServer::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
    }

    // Calls the function through its invocation address as a game would. The player is named only
    // in the JSON body, while the address is that of the connection, here the same for every call.
    httplib::Result State(const std::string& player) const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_read_timeout(5);
        return client.Post("/2015-03-31/functions/korvane-dev-getState/invocations",
                           nlohmann::json{{"FBid", player}}.dump(), "application/json");
    }

    // Members are destroyed in reverse order, so the server stops before the clock and folder its
    // options were built from go away. Keep it last.
    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<DevServer> server_;
};

// Holds the whole shape of a throttled answer: status, error type header, a wait of at least one
// whole second, and a body saying that the caller's own rate was exceeded.
void ExpectThrottled(const httplib::Result& result) {
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 429) << result->body;
    EXPECT_EQ(result->get_header_value("x-amzn-ErrorType"), "TooManyRequestsException");
    ASSERT_TRUE(result->has_header("Retry-After"));
    EXPECT_GE(std::stoi(result->get_header_value("Retry-After")), 1);
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    EXPECT_EQ(body.value("Reason", ""), "CallerRateLimitExceeded") << result->body;
    EXPECT_EQ(body.value("Type", ""), "User") << result->body;
}

TEST_F(CallLimitsTest, APlayerOverItsRateIsThrottledAndOthersAreNot) {
    // At 0.01 calls per second a token takes 100 seconds, so the burst of 3 cannot refill while
    // the test runs. The address limit is switched off with zeros, because both players call from
    // the same address.
    Start({{"perPlayer", {{"callsPerSecond", 0.01}, {"burst", 3}}},
           {"perAddress", {{"callsPerSecond", 0}, {"burst", 0}}}});
    for (int call = 0; call < 3; ++call) {
        const auto result = State("player-a");
        ASSERT_TRUE(result);
        EXPECT_NE(result->status, 429) << call;
    }
    ExpectThrottled(State("player-a"));
    const auto other = State("player-b");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200) << other->body;
}

TEST_F(CallLimitsTest, AnAddressOverItsRateIsThrottledWhateverPlayersItNames) {
    // The reverse setup: no player limit, and an address burst of 4. Each call names a different
    // player, so only the shared address can cause the refusal of the fifth.
    Start({{"perPlayer", {{"callsPerSecond", 0}, {"burst", 0}}},
           {"perAddress", {{"callsPerSecond", 0.01}, {"burst", 4}}}});
    for (int call = 0; call < 4; ++call) {
        const auto result = State("player-" + std::to_string(call));
        ASSERT_TRUE(result);
        EXPECT_NE(result->status, 429) << call;
    }
    ExpectThrottled(State("player-new"));
    // The rest of the server is not a function call and goes on.
    httplib::Client client("127.0.0.1", server_->Port());
    const auto time = client.Get("/live/time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
}

TEST(CallLimitsSettingsTest, DefaultsAreFarAboveAPlayersDayAndBadValuesAreRefused) {
    const auto defaults = ServerSettings::FromJson(ServerSettings::Defaults());
    ASSERT_TRUE(defaults.ok()) << defaults.error().message;
    EXPECT_GE(defaults->playerCalls.perSecond, 10);
    // One address may stand for many players, so its default must leave room for 32 of them
    // calling at their full rate.
    EXPECT_GE(defaults->addressCalls.perSecond, defaults->playerCalls.perSecond * 32);
    for (const auto& bad : {nlohmann::json{{"perPlayer", "fast"}},
                            nlohmann::json{{"perAddress", {{"callsPerSecond", -1}, {"burst", 2}}}},
                            nlohmann::json{{"perPlayer", {{"callsPerSecond", 5}, {"burst", "many"}}}}}) {
        auto settings = ServerSettings::Defaults();
        // Patching over the defaults changes only the named members, so a refusal can come only
        // from the bad value.
        settings["server"]["callLimits"].merge_patch(bad);
        const auto read = ServerSettings::FromJson(settings);
        ASSERT_FALSE(read.ok()) << bad.dump();
        // The message must name the setting, so that an operator can find what to correct.
        EXPECT_NE(read.error().message.find("callLimits"), std::string::npos) << read.error().message;
    }
}

}  // namespace
}  // namespace server::testing
