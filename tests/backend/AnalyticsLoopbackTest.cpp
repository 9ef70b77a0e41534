/*
 * Plays a day of failing event sends against a development server over HTTP and checks that each
 * recorded event ends up stored once. A GameRun puts an AWS component in a world and routes its
 * calls through a FlakyNetwork to a LambdaInvokeClient and the server. Two runs, one after the
 * other, share a preference file and a clock, so the second picks up what the first left unsent.
 * Moving now makes a send due, but nothing happens until StepUntil steps the world.
 */
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/AWS.h"
#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/storage/SqlitePreferenceStore.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"

namespace backend {
namespace {

using platform::cloud::CloudFunctionClient;
using platform::cloud::CloudInvokeCompletion;
using platform::cloud::CloudInvokeRequest;
using platform::cloud::CloudInvokeResult;
using platform::text::DateTime;

constexpr const char* kPlayer = "loopback-player-0001";

// The network between the game and the backend: down (nothing reaches the backend), or losing the
// answers of calls that the backend has already taken.
class FlakyNetwork final : public CloudFunctionClient {
  public:
    FlakyNetwork(CloudFunctionClient& inner, platform::MainThreadQueue& mainThread)
        : inner_(inner), mainThread_(mainThread) {}

    // The call is counted even when the network is down, because playInterval waits for that count
    // to rise. Down, the request goes nowhere and an error is posted to the main-thread queue, so
    // the completion does not run inside Invoke.
    void Invoke(CloudInvokeRequest request, CloudInvokeCompletion completion) override {
        ++calls;
        if (down) {
            mainThread_.Post([completion = std::move(completion)] {
                completion(platform::Error{"network error: no route to the backend"});
            });
            return;
        }
        // Losing an answer is settled as the call goes out, not as its answer comes back: with
        // loseAnswers at 2, the next two calls lose theirs and the third gets through.
        const bool lose = loseAnswers > 0;
        loseAnswers -= lose ? 1 : 0;
        inner_.Invoke(std::move(request), [this, lose,
                                           completion = std::move(completion)](CloudInvokeResult result) {
            ++answered;
            completion(lose ? CloudInvokeResult(platform::Error{"network error: the connection was reset"})
                            : std::move(result));
        });
    }

    bool down = false;
    int loseAnswers = 0;
    int calls = 0;
    int answered = 0;

  private:
    CloudFunctionClient& inner_;
    platform::MainThreadQueue& mainThread_;
};

// One run of the game's backend client against the development server over HTTP.
struct GameRun {
    GameRun(const std::filesystem::path& preferenceFile, const std::string& url, const DateTime& now)
        : preferences(preferenceFile),
          invoke(curl, world->mainThreadQueue(), url),
          network(invoke, world->mainThreadQueue()) {
        aws = &world->CreateObject("AWS").AddComponent<AWS>();
        aws->lambdaClientFactory = [this](AWS::CredentialsSource, const std::string&) {
            // The deleter does nothing because the network is a member of this GameRun; the shared
            // pointer must not free it.
            return std::shared_ptr<CloudFunctionClient>(&network, [](CloudFunctionClient*) {});
        };
        aws->preferences = &preferences;
        aws->sources.userId = [] {
            return std::string(kPlayer);
        };
        aws->utcNow = [&now] {
            return now;
        };
    }

    // Steps the world until done() holds, and gives up after 20 seconds of real time. The
    // condition is tested before the first step, so one that already holds returns without
    // stepping.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The order of these members matters: curl needs the world's queue, invoke needs curl, and
    // network needs invoke. The preferences come first so that they are destroyed last, after the
    // world and the AWS component that uses them.
    platform::SqlitePreferenceStore preferences;
    std::unique_ptr<platform::World> world = std::make_unique<platform::World>();
    platform::net::CurlHttpClient curl{world->mainThreadQueue()};
    platform::cloud::LambdaInvokeClient invoke;
    FlakyNetwork network;
    AWS* aws = nullptr;
};

TEST(AnalyticsLoopbackTest, ADayOfFailedSendsAndLostAnswersEndsWithEachEventStoredOnce) {
    platform::log::Capture log;
    server::testing::TemporaryFolder folder;
    server::testing::ManualClock clock;
    auto options = server::testing::TestServerOptions(folder, clock);
    options.devMode = true;
    auto started = server::DevServer::Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    auto server = std::move(started).value();

    const auto preferenceFile = folder.path() / "preferences.sqlite";
    DateTime now = DateTime::FromParts(2024, 3, 5, 12, 0, 0).value();
    const AWSEventSettings settings{.batchEvents = true, .sendInterval = 60, .immediateSendEvents = {}};
    int recorded = 0;
    const auto playInterval = [&](GameRun& run, int events) {
        for (int i = 0; i < events; ++i) {
            run.aws->RecordEvent("Lobby", "E" + std::to_string(recorded++));
        }
        now = DateTime(now.Time() + std::chrono::seconds(60));
        // Taken before stepping so that the wait asks for a new call. Without it, the condition
        // would hold at once, as no send is in flight yet, and the interval would end with nothing
        // sent.
        const int calls = run.network.calls;
        // The periodic send, and the chunks that follow it while the network carries them.
        EXPECT_TRUE(
            run.StepUntil([&] { return run.network.calls > calls && !run.aws->BatchSendInFlight(); }));
    };

    {
        // A day without the backend: a send a minute, every one failing, 1,500 events kept.
        GameRun run(preferenceFile, server->BaseUrl(), now);
        run.network.down = true;
        run.world->Step(1.0 / 60.0);
        run.aws->OnSettingsReceived(settings);
        for (int interval = 0; interval < 30; ++interval) {
            playInterval(run, 50);
        }
        ASSERT_EQ(run.aws->PendingEventCount(), 1500u);
        // Back, but the answers of the next two sends are lost after the backend took them, and the
        // game is closed right after.
        run.network.down = false;
        // Two lost answers for two intervals: the first send loses its answer, and so does the one
        // in the next interval, so the run closes with events still pending.
        run.network.loseAnswers = 2;
        playInterval(run, 0);
        playInterval(run, 0);
        EXPECT_GT(run.aws->PendingEventCount(), 0u);
    }
    {
        // The next start sends what is left, the send whose answer was lost first, under its id.
        GameRun run(preferenceFile, server->BaseUrl(), now);
        run.world->Step(1.0 / 60.0);
        run.aws->OnSettingsReceived(settings);
        // The pending count is checked before each interval because one with nothing to send makes
        // no call, and playInterval would then wait out its 20 seconds and fail.
        for (int interval = 0; interval < 6 && run.aws->PendingEventCount() > 0; ++interval) {
            playInterval(run, 0);
        }
        playInterval(run, 10);
        EXPECT_EQ(run.aws->PendingEventCount(), 0u);
    }

    httplib::Client client("127.0.0.1", server->Port());
    auto listed = client.Get("/dev/events?user=" + std::string(kPlayer) + "&limit=100000");
    ASSERT_TRUE(listed);
    const auto events = nlohmann::json::parse(listed->body);
    std::map<std::string, int> seen;
    for (const auto& entry : events) {
        ++seen[entry["event"]["eventDescription"].get<std::string>()];
    }
    // The total rules out extra copies: 30 intervals of 50 events and the last 10 make 1510. The
    // loop then finds each name once; a missing name reads as 0 from the map and fails.
    EXPECT_EQ(events.size(), static_cast<size_t>(recorded));
    for (int i = 0; i < recorded; ++i) {
        EXPECT_EQ(seen["E" + std::to_string(i)], 1) << "E" << i;
    }
}

}  // namespace
}  // namespace backend
