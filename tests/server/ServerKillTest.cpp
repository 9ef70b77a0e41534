#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ServerProcess.h"
#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

std::string FunctionPath(const std::string& name) {
    return "/2015-03-31/functions/" + name + "/invocations";
}

struct Acknowledged {
    std::string player;
    std::string machine;
    int64_t spin = 0;
    int64_t spinsDone = 0;
};

class ServerKillTest : public ::testing::TestWithParam<StoreKind> {};

// Players claim spins while the server is killed (SIGKILL) mid-load, then play on against a server
// started again on the same database: every claim that was answered is still claimed, and no spin is
// paid twice, the one in flight at the kill and resent after it included.
TEST_P(ServerKillTest, AKilledServerLosesNoAnsweredClaimAndPaysNothingTwice) {
    constexpr int kPlayers = 8;
    TemporaryFolder folder;
    ManualClock clock;
    auto options = TestServerOptions(
        folder, clock,
        TestSettings({}, {{"tokenWinsPerCard", 6}, {"jackpotChance", 0.0}, {"moneyWinsPerCard", 0}}));
    TestDatabase database(GetParam(), options);
    ASSERT_TRUE(database.ok());
    std::string db = options.databaseFile.string();
    if (GetParam() == StoreKind::Postgres) {
        // The test's schema, as a libpq URI parameter (space and equals sign escaped).
        const std::string search =
            options.postgresSessionOptions.substr(options.postgresSessionOptions.find(' ') + 1);
        db = options.postgresUri + (options.postgresUri.find('?') == std::string::npos ? "?" : "&") +
             "options=-c%20" + std::regex_replace(search, std::regex("="), "%3D");
    }
    // The test's own client sends its claims unsigned.
    ServerProcess process({"--allow-unsigned", "--host", "127.0.0.1", "--port", "0", "--db", db, "--settings",
                           options.settingsFile.string(), "--config-dir", options.configFolder.string(),
                           "--content-dir", options.contentFolder.string(), "--seed", "7"},
                          folder.path() / "server.out");
    int port = process.Start();
    ASSERT_GT(port, 0);

    auto invoke = [&](const std::string& name, const nlohmann::json& payload) -> nlohmann::json {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(15);
        auto result = client.Post(FunctionPath(name).c_str(), payload.dump(), "application/json");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    };
    std::vector<nlohmann::json> states;
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = "killed-" + std::to_string(p);
        invoke("Korvane_InitCheck", {{"FBid", id}, {"guest", true}});
        states.push_back(invoke("korvane-dev-getState", {{"FBid", id}}));
        ASSERT_TRUE(states.back().is_object()) << p;
    }

    // Each player's claims in spin order, one connection per player; a claim goes to the log only once
    // answered. A claim whose answer never came is sent again after the restart, as a client would.
    std::mutex logMutex;
    std::vector<Acknowledged> log;
    std::atomic<int> answered{0};
    std::atomic<bool> killed{false};
    auto play = [&](int p, int atPort, std::atomic<bool>* stopAt) {
        httplib::Client client("127.0.0.1", atPort);
        client.set_read_timeout(15);
        const std::string id = "killed-" + std::to_string(p);
        for (const auto& machine : states[static_cast<size_t>(p)]["state"]["machines"]) {
            const auto& outcomes = machine["outcomes"];
            for (size_t i = 0; i < outcomes.size(); ++i) {
                const nlohmann::json claim{{"FBid", id},
                                           {"machineName", machine["machineName"]},
                                           {"machineSpinNumber", i},
                                           {"winType", outcomes[i]["winType"]},
                                           {"amount", AmountText(outcomes[i]["amount"])}};
                for (;;) {
                    auto result = client.Post(FunctionPath("Korvane-ClaimRewards").c_str(), claim.dump(),
                                              "application/json");
                    if (result && result->status == 200) {
                        const auto wallet = nlohmann::json::parse(result->body);
                        std::lock_guard lock(logMutex);
                        log.push_back(
                            {id, machine["machineName"], static_cast<int64_t>(i), wallet["spinsDone"]});
                        ++answered;
                        break;
                    }
                    // The server is gone: this player resumes at this claim after the restart.
                    if (stopAt != nullptr && *stopAt) {
                        return;
                    }
                    ADD_FAILURE() << "a claim failed with the server up: "
                                  << (result ? result->body : httplib::to_string(result.error()));
                    return;
                }
            }
        }
    };
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] { play(p, port, &killed); });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered < 150 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    killed = true;
    process.Kill();
    for (auto& player : players) {
        player.join();
    }
    ASSERT_GE(answered.load(), 150) << "too few claims before the kill";
    const std::vector<Acknowledged> beforeKill = log;

    port = process.Start();
    ASSERT_GT(port, 0);
    // Every answered claim survived: its spin is claimed, and the count is at least what it answered.
    std::map<std::string, nlohmann::json> after;
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = "killed-" + std::to_string(p);
        after[id] = invoke("korvane-dev-getState", {{"FBid", id}});
    }
    for (const auto& claim : beforeKill) {
        const auto& state = after[claim.player];
        EXPECT_GE(state["spinsDone"].get<int64_t>(), claim.spinsDone) << claim.player;
        for (const auto& machine : state["state"]["machines"]) {
            if (machine["machineName"] == claim.machine) {
                EXPECT_TRUE(machine["outcomes"][static_cast<size_t>(claim.spin)]["isClaimed"].get<bool>())
                    << claim.player << " " << claim.machine << " " << claim.spin;
            }
        }
    }
    // Everyone plays every claim again from the start: the ones already taken answer the wallet and
    // pay nothing, the rest are paid now.
    players.clear();
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] { play(p, port, nullptr); });
    }
    for (auto& player : players) {
        player.join();
    }
    for (int p = 0; p < kPlayers; ++p) {
        const auto state = invoke("korvane-dev-getState", {{"FBid", "killed-" + std::to_string(p)}});
        int64_t coins = 0;
        int64_t claimed = 0;
        for (const auto& machine : state["state"]["machines"]) {
            for (const auto& outcome : machine["outcomes"]) {
                EXPECT_TRUE(outcome["isClaimed"].get<bool>());
                ++claimed;
                coins += outcome["winType"] == 1 ? static_cast<int64_t>(outcome["amount"].get<double>()) : 0;
            }
        }
        EXPECT_EQ(state["coins"], coins) << p;
        EXPECT_EQ(state["spinsDone"], claimed) << p;
    }
    process.Kill();
    // The books, read by a backend of our own on the same database.
    auto opened = Backend::Open(options.BackendOptions());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(LedgerMismatches(**opened), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerKillTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
