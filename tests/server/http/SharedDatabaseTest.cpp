/*
 * Runs two servers in one process on one PostgreSQL database and checks that they act as one. The
 * fixture makes the database with the first server's options, then hands the same connection
 * settings and signing key file to both. One test passes an identity, its keys and its player from
 * server to server; the other claims spins from many threads at once and then compares balances,
 * ledger and claimed spins. Helpers take the index of the server to speak to, and signed calls are
 * dated by that server's clock.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/IdentityPoolSigner.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

using platform::cloud::CloudAccessKeys;

// The name goes into the path as it stands, so it must hold nothing that needs escaping in a URL.
std::string FunctionPath(const std::string& name) {
    return "/2015-03-31/functions/" + name + "/invocations";
}

// Two servers on one PostgreSQL database, as a game past one machine runs them.
class SharedDatabaseTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so tests can index servers_ 0 and 1
    // without checking.
    void SetUp() override {
        const auto settings =
            TestSettings({}, {{"tokenWinsPerCard", 4}, {"jackpotChance", 0.5}, {"moneyWinsPerCard", 0}});
        for (auto* folder : {&firstFolder_, &secondFolder_}) {
            auto options = TestServerOptions(*folder, clock_, settings);
            // Only the first pass makes the database. The options are copied into shared_ after
            // that, and the second pass takes its connection settings and key file from the copy;
            // for the first server the assignments below change nothing.
            if (!database_) {
                database_ = std::make_unique<TestDatabase>(StoreKind::Postgres, options);
                ASSERT_TRUE(database_->ok());
                shared_ = options;
            }
            options.postgresUri = shared_.postgresUri;
            options.postgresSessionOptions = shared_.postgresSessionOptions;
            // One key for both, as the servers of one database are given.
            options.signingKeyFile = shared_.signingKeyFile;
            auto started = DevServer::Start(std::move(options));
            ASSERT_TRUE(started.ok()) << started.error().message;
            servers_.push_back(std::move(started).value());
        }
    }

    // Makes a new client for each use, so threads do not share a connection. The timeouts are in
    // seconds.
    httplib::Client Client(size_t server) const {
        httplib::Client client("127.0.0.1", servers_[server]->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(15);
        return client;
    }

    // The operation is chosen by the X-Amz-Target header, as the path is the same for all of them.
    // A failed call is recorded and gives null JSON; calling value() on that throws, which ends
    // the test.
    nlohmann::json PoolCall(size_t server, const std::string& operation, const nlohmann::json& body) const {
        auto result = Client(server).Post("/", {{"X-Amz-Target", "AWSCognitoIdentityService." + operation}},
                                          body.dump(), "application/x-amz-json-1.1");
        EXPECT_TRUE(result && result->status == 200) << operation << (result ? ": " + result->body : "");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    }

    // The answer's status and error type to a call signed with the keys.
    std::pair<int, std::string> SignedInvoke(size_t server, const CloudAccessKeys& keys,
                                             const std::string& name, const nlohmann::json& payload) const {
        // The signer and the client each get the address in their own form: the request to sign
        // has the full URL, while the client is already bound to the host and port and takes only
        // the path.
        auto request = platform::net::HttpRequest::Post(
            fmt::format("http://127.0.0.1:{}{}", servers_[server]->Port(), FunctionPath(name)),
            payload.dump(), "application/json");
        // Dated by the server's clock and not the machine's, because the server runs on the manual
        // clock and refuses dates far from its own.
        const auto now = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(servers_[server]->backend().NowMs()));
        auto signedRequest =
            platform::cloud::IdentityPoolSigner::SignWith(std::move(request), keys, "eu-west-2", now);
        EXPECT_TRUE(signedRequest.ok());
        httplib::Headers headers;
        for (const auto& [field, value] : signedRequest->headers) {
            // Post adds Content-Type from its last argument, so copying it as well would send the
            // header twice.
            if (field != "Content-Type") {
                headers.emplace(field, value);
            }
        }
        auto result =
            Client(server).Post(FunctionPath(name), headers, signedRequest->body, "application/json");
        // A success carries no error type, so it compares equal to the pair of 200 and an empty
        // string. Status 0 stands for a call that got no answer.
        return result ? std::pair(result->status, result->get_header_value("x-amzn-ErrorType"))
                      : std::pair(0, std::string("(no answer)"));
    }

    // Sends the call without a signature, so no identity is tied to the player it names.
    nlohmann::json Invoke(size_t server, const std::string& name, const nlohmann::json& payload) const {
        auto result = Client(server).Post(FunctionPath(name).c_str(), payload.dump(), "application/json");
        EXPECT_TRUE(result && result->status == 200) << name << (result ? ": " + result->body : "");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    }

    // Members are destroyed from the last to the first, so the servers stop before the database,
    // the folders and the clock they were started with go away.
    ManualClock clock_;
    TemporaryFolder firstFolder_;
    TemporaryFolder secondFolder_;
    std::unique_ptr<TestDatabase> database_;
    ServerOptions shared_;
    std::vector<std::unique_ptr<DevServer>> servers_;
};

// A balancer may send each call of a client to either server: the identity one made, the keys the
// other handed out and the binding a third call made are taken by both.
TEST_F(SharedDatabaseTest, ASignedClientMaySpeakToEitherServer) {
    constexpr const char* kPoolId = "eu-west-2:6f1d0c2e-8a4b-4c3e-9d7f-2b5a1e0c4d93";
    // The identity comes from server 0 and its keys from server 1, so server 1 has to know an
    // identity that it did not make.
    const std::string identity = PoolCall(0, "GetId", {{"IdentityPoolId", kPoolId}}).value("IdentityId", "");
    const auto credentials = PoolCall(1, "GetCredentialsForIdentity", {{"IdentityId", identity}})
                                 .value("Credentials", nlohmann::json());
    ASSERT_TRUE(credentials.is_object());
    // The expiry is left at its default, as this test does not advance the clock.
    const CloudAccessKeys keys{credentials.value("AccessKeyId", ""),
                               credentials.value("SecretKey", ""),
                               credentials.value("SessionToken", ""),
                               {}};

    const nlohmann::json initCheck = {
        {"FBid", "balanced-1"}, {"IDFA", ""}, {"gameName", "tarrowin"}, {"guest", true}};
    // This first signed call binds the player to the identity through server 0; the next one
    // relies on that binding at server 1.
    EXPECT_EQ(SignedInvoke(0, keys, "Korvane_InitCheck", initCheck), std::pair(200, std::string()));
    EXPECT_EQ(SignedInvoke(1, keys, "korvane-dev-getState", {{"FBid", "balanced-1"}}),
              std::pair(200, std::string()));
    // The unsigned call makes a player that the signed identity does not own. Both servers must
    // then refuse the identity, each with the same error.
    Invoke(1, "Korvane_InitCheck", {{"FBid", "balanced-2"}, {"guest", true}});
    EXPECT_EQ(SignedInvoke(1, keys, "korvane-dev-getState", {{"FBid", "balanced-2"}}),
              std::pair(403, std::string("AccessDeniedException")));
    EXPECT_EQ(SignedInvoke(0, keys, "korvane-dev-getState", {{"FBid", "balanced-2"}}),
              std::pair(403, std::string("AccessDeniedException")));

    // A server started on the database with a key of its own says so, and does not take the keys.
    platform::log::Capture log;
    TemporaryFolder thirdFolder;
    // Only the connection settings are taken over. The signing key file stays the one from the
    // third folder, which is what sets this server apart.
    auto options = TestServerOptions(thirdFolder, clock_, TestSettings());
    options.postgresUri = shared_.postgresUri;
    options.postgresSessionOptions = shared_.postgresSessionOptions;
    auto third = DevServer::Start(std::move(options));
    ASSERT_TRUE(third.ok()) << third.error().message;
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "give every server the same key file"));
    // Gives the new server index 2 for the helpers. The same call for balanced-1 passed at server
    // 1, so the refusal comes from the keys and not from the player.
    servers_.push_back(std::move(third).value());
    EXPECT_EQ(SignedInvoke(2, keys, "korvane-dev-getState", {{"FBid", "balanced-1"}}),
              std::pair(403, std::string("UnrecognizedClientException")));
}

// Sixteen threads claim every spin of four players, each spin through both servers at once and out of
// order: every claimed spin is paid once, and every balance is its claimed spins and its ledger.
TEST_F(SharedDatabaseTest, TwoServersClaimingTheSameSpinsPayEachOnce) {
    constexpr int kPlayers = 4;
    constexpr int kThreads = 16;
    std::vector<nlohmann::json> states;
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = "shared-" + std::to_string(p);
        Invoke(static_cast<size_t>(p % 2), "Korvane_InitCheck", {{"FBid", id}, {"guest", true}});
        // The state is dealt through one server and read through the other.
        Invoke(static_cast<size_t>(p % 2), "korvane-dev-getState", {{"FBid", id}});
        // All states are gathered before the first thread starts, because growing the vector would
        // move elements that the threads hold references to.
        states.push_back(Invoke(static_cast<size_t>((p + 1) % 2), "korvane-dev-getState", {{"FBid", id}}));
        ASSERT_TRUE(states.back().is_object());
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number t is captured by value, since the loop goes on changing it while the thread
        // runs; the rest is captured by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            const int p = t % kPlayers;
            auto client = Client(static_cast<size_t>(t % 2));
            const auto& machines = states[static_cast<size_t>(p)]["state"]["machines"];
            for (size_t m = 0; m < machines.size(); ++m) {
                // Threads of one player start at different machines. With four players, thread 6
                // claims for player 2, starts at machine 1 and, as 6 / 4 is odd, walks the spins
                // backwards.
                const auto& machine = machines[(m + static_cast<size_t>(t / kPlayers)) % machines.size()];
                const auto& outcomes = machine["outcomes"];
                for (size_t k = 0; k < outcomes.size(); ++k) {
                    // Backwards over four spins, k = 0 gives spin 3 and k = 3 gives spin 0. Two of
                    // each player's four threads go forwards, so every spin is also claimed in
                    // order.
                    const size_t i = (t / kPlayers) % 2 == 0 ? k : outcomes.size() - 1 - k;
                    const nlohmann::json claim{{"FBid", "shared-" + std::to_string(p)},
                                               {"machineName", machine["machineName"]},
                                               {"machineSpinNumber", i},
                                               {"winType", outcomes[i]["winType"]},
                                               {"amount", AmountText(outcomes[i]["amount"])}};
                    auto result = client.Post(FunctionPath("Korvane-ClaimRewards").c_str(), claim.dump(),
                                              "application/json");
                    // Out of order and after a jackpot: refused as function errors; nothing else fails.
                    if (!result || result->status != 200) {
                        ++failures;
                    }
                }
            }
        });
    }
    // The counter and the database are read only after every claim has been answered.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // An empty text means that no mismatch was found.
    EXPECT_EQ(LedgerMismatches(servers_[0]->backend()), "");
    std::string paidTwice;
    // The read itself must succeed, as a failed query would also leave the text empty and look
    // like a pass.
    ASSERT_TRUE(servers_[1]
                    ->backend()
                    .Inspect([&](Sql& sql) {
                        // Rows with the same player and detail are grouped, so a payment written
                        // twice shows up as a count of 2. Columns are numbered from 0: Text(1) is
                        // the detail and Int(2) the count.
                        Query query(
                            sql,
                            "SELECT player_id, detail, COUNT(*) FROM ledger GROUP BY player_id, detail "
                            "HAVING COUNT(*) > 1");
                        while (query.Next()) {
                            paidTwice += query.Text(1) + " x" + std::to_string(query.Int(2)) + "; ";
                        }
                    })
                    .ok());
    EXPECT_EQ(paidTwice, "");
    for (int p = 0; p < kPlayers; ++p) {
        const auto after = Invoke(static_cast<size_t>(p % 2), "korvane-dev-getState",
                                  {{"FBid", "shared-" + std::to_string(p)}});
        // The balance is worked out again from the claimed spins. Claimed amounts of 50 and 20
        // with winType 1 and one claimed spin of another type give 70 coins and 3 spins done. This
        // holds only while nothing but claims adds coins to these players.
        int64_t coins = 0;
        int64_t claimed = 0;
        for (const auto& machine : after["state"]["machines"]) {
            EXPECT_TRUE(machine["isComplete"].get<bool>());
            for (const auto& outcome : machine["outcomes"]) {
                if (outcome["isClaimed"].get<bool>()) {
                    ++claimed;
                    coins +=
                        outcome["winType"] == 1 ? static_cast<int64_t>(outcome["amount"].get<double>()) : 0;
                }
            }
        }
        EXPECT_EQ(after["coins"], coins) << p;
        EXPECT_EQ(after["spinsDone"], claimed) << p;
    }
}

}  // namespace
}  // namespace server::testing
