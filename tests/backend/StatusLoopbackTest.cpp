/*
 * Checks the status components against a real HTTP server on the loopback interface, with curl in
 * place of a scripted client. The server answers on its own thread while the test thread steps the
 * world, whose main-thread queue the curl client is given. Both tests create the server before the
 * rig, so the rig is destroyed first. Outcomes are read from static fields, which StatusRig resets
 * at both ends, and from the rig's screens and log.
 */
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "backend/CurrentTime.h"
#include "backend/GameStatusChecker.h"
#include "backend/StatusRig.h"
#include "platform/net/CurlHttpClient.h"

namespace backend {
namespace {

using backend_test::StatusRig;

constexpr int64_t kServerTime = 1700000000000;  // 2023-11-14 22:13:20 UTC

// The configuration files and the time endpoint on a loopback port of its own, from construction to
// destruction. Only version 1.4.2 has a configuration file.
class StatusServer {
  public:
    StatusServer() {
        server_.set_tcp_nodelay(true);
        // Other configuration paths have no handler, so httplib answers them with 404; the second
        // test relies on that.
        server_.Get("/config/config1.4.2.json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"mustUpdate":"0","isLive":"1","awsQualifier":"loopback"})",
                                 "application/json");
        });
        server_.Get("/live/time", [](const httplib::Request&, httplib::Response& response) {
            // fmt reads doubled braces as literal ones, so the body is {"time":1700000000000}.
            response.set_content(fmt::format(R"({{"time":{}}})", kServerTime), "application/json");
        });
        // Binding before the thread starts means the port is already known when Url() is first
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("the status server could not bind a loopback port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                server_.stop();
                // A constructor that throws runs no destructor body, and destroying a joinable
                // std::thread terminates the program, so the thread is joined here.
                thread_.join();
                throw std::runtime_error("the status server did not start");
            }
            std::this_thread::yield();
        }
    }
    ~StatusServer() {
        server_.stop();
        thread_.join();
    }
    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    std::string Url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Steps frames as the game would until `done` holds; gives up after a watchdog so that an answer that
// never comes fails the test instead of hanging it.
bool StepUntil(platform::World& world, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        world.Step(1.0 / 60);
        // A step advances the game by about 16.7 ms; the sleep gives the server thread and the
        // transfer real time to progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct LoopbackRig {
    LoopbackRig(const StatusServer& server, const std::string& version) {
        // Only HTTP is real here; reachability still comes from the rig's scripted network.
        checker = &rig.Create<GameStatusChecker>("GameStatus", [&](GameStatusChecker& status) {
            status._configURL = server.Url("/config/");
            status._serversDown = rig.screens.serversDown;
            status._updateVersion = rig.screens.updateVersion;
            status.appVersion = version;
            status.http = &curl;
            status.reachability = &rig.network;
        });
        clock = &rig.Create<CurrentTime>("Clock", [&](CurrentTime& time) {
            time._timeURL = server.Url("/live/time");
            time.http = &curl;
        });
    }

    StatusRig rig;
    // Declared after `rig` because it takes the queue of the rig's world.
    platform::net::CurlHttpClient curl{rig.world.mainThreadQueue()};
    GameStatusChecker* checker = nullptr;
    CurrentTime* clock = nullptr;
};

TEST(StatusLoopbackTest, TakesTheConfigurationAndTheServerTimeFromTheBackend) {
    StatusServer server;
    LoopbackRig loopback(server, "1.4.2");
    // Two separate requests are under way and may finish in either order, so both flags are
    // awaited.
    ASSERT_TRUE(StepUntil(loopback.rig.world, [] {
        return GameStatusChecker::gameUp && CurrentTime::IsDone;
    })) << ::testing::PrintToString(loopback.rig.log.Texts());
    EXPECT_EQ(GameStatusChecker::AwsQualifier, "loopback");
    EXPECT_EQ(loopback.rig.screens.Showing(), "");
    EXPECT_EQ(loopback.clock->time, CurrentTime::FromUnixTime(kServerTime));
}

TEST(StatusLoopbackTest, AVersionWithoutAConfigurationFileEndsOnTheServersDownScreen) {
    StatusServer server;
    LoopbackRig loopback(server, "9.9.9");
    ASSERT_TRUE(StepUntil(loopback.rig.world, [&] {
        return loopback.rig.screens.Showing() == "ServersDown";
    })) << ::testing::PrintToString(loopback.rig.log.Texts());
    // Four failed fetches are logged while `tries` ends at 3, so one of the four is not counted in
    // it.
    EXPECT_EQ(loopback.rig.log.Count("Staus - Config fetch error: HTTP 404 Not Found"), 4u);
    EXPECT_FALSE(GameStatusChecker::gameUp);
    EXPECT_EQ(loopback.checker->tries, 3);
}

}  // namespace
}  // namespace backend
