/*
 * Runs a DevServer in dev mode on a temporary folder and a hand-moved clock, and drives it over
 * real HTTP on the loopback address. SetUp starts a server with the default test settings, and a
 * test that needs others calls Start again, which throws the earlier server and its folder away.
 * Requests go through Client or Invoke to whichever server is held at that moment. The tests judge
 * the answers, the captured log lines and the state read back through further calls; the two
 * threaded tests also compare the ledger with the balances once their threads have been joined.
 */
#include <atomic>
#include <barrier>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/bundles/BundleChecksum.h"
#include "platform/log/Log.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"

namespace server::testing {
namespace {

// The player for tests that need just one. The case table of the first test repeats this id inside
// its raw JSON bodies, so the two must change together.
constexpr const char* kPlayer = "device-http-0001";

// The name goes into the path unescaped, which lets a test pass a percent escape such as
// "bad%20name" or a qualifier such as "Korvane_InitCheck:live".
std::string FunctionPath(const std::string& name) {
    return "/2015-03-31/functions/" + name + "/invocations";
}

// Gives each test its own folder, clock and running server, so no player or event carries over
// from one test to the next.
class DevServerTest : public ::testing::Test {
  protected:
    // A fatal failure inside Start makes GoogleTest skip the test body, so the body can rely on a
    // running server.
    void SetUp() override { Start(TestSettings()); }

    // Replaces the server with one that has the given settings and no earlier data. A test that
    // has to keep the database must not use it; the restart test builds its options itself for
    // that reason.
    void Start(const nlohmann::json& settings) {
        // The old server has to be gone before the folder with its database is deleted beneath it.
        server_.reset();
        // On the first call the folder may not exist yet; remove_all then removes nothing and
        // reports no error.
        std::filesystem::remove_all(folder_.path() / "server");
        auto options = TestServerOptions(folder_, clock_, settings);
        // The /dev/events listing read by two of the tests belongs to dev mode.
        options.devMode = true;
        auto started = DevServer::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
    }

    // Builds a new client on each call, so threads can hold one each. The timeouts, in seconds,
    // turn a server that hangs into a failed request instead of a test that never ends.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        // Small requests are sent at once rather than held back to be merged with later data.
        client.set_tcp_nodelay(true);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // The result is false only when no HTTP answer came at all. ASSERT_TRUE(Invoke(...)) therefore
    // does not check the status, and a function error passes it too, since that arrives as a 200.
    httplib::Result Invoke(const std::string& name, const nlohmann::json& payload) const {
        return Client().Post(FunctionPath(name).c_str(), payload.dump(), "application/json");
    }

    // Members are destroyed in reverse order, so the server goes first, while its folder and clock
    // still exist. Keep server_ last.
    TemporaryFolder folder_;
    // Stands at kNoonMs until a test advances it, which is why times in the answers can be
    // compared exactly.
    ManualClock clock_;
    std::unique_ptr<DevServer> server_;
};

// Two kinds of failure are told apart. A service error has a status other than 200 and names its
// type in x-amzn-ErrorType; a function error is a 200 marked by X-Amz-Function-Error, with the
// details in its body.
TEST_F(DevServerTest, StatusCodesAndHeadersFollowTheFunctionServiceProtocol) {
    // Creates the player beforehand, as the rows below send the FBid without the guest member.
    ASSERT_TRUE(Invoke("Korvane_InitCheck", {{"FBid", kPlayer}, {"guest", true}}));
    // One byte over the limit: 6 * 1024 * 1024 is 6291456. The body is only spaces and so not a
    // JSON value, yet a 413 is expected and not a 400, so the size has to be judged before the
    // parsing.
    const std::string big(6291457, ' ');
    const struct {
        const char* what;
        std::string path;
        std::string body;
        std::string contentType;
        int status;
        std::string errorType;  // x-amzn-ErrorType, for service errors
        // When true, the answer must carry the header value "Unhandled"; when false, the header
        // must be missing or empty.
        bool functionError;
        // Only a part is compared, because the rest may vary, such as the value that follows
        // "DBID".
        std::string bodyFragment;
    } cases[] = {
        {"an answer", FunctionPath("Korvane_InitCheck"), R"({"FBid":"device-http-0001"})", "application/json",
         200, "", false, "\"DBID\""},
        {"a qualifier is accepted", FunctionPath("Korvane_InitCheck") + "?Qualifier=dev",
         R"({"FBid":"device-http-0001"})", "application/json", 200, "", false, "\"DBID\""},
        {"curl's default content type", FunctionPath("Korvane_InitCheck"), R"({"FBid":"device-http-0001"})",
         "application/x-www-form-urlencoded", 200, "", false, "\"DBID\""},
        {"a function error", FunctionPath("CurrencySelected"), R"({"FBid":"device-http-0001"})",
         "application/json", 200, "", true, "'currencySelected' is missing"},
        {"an empty body is an empty event", FunctionPath("Korvane_InitCheck"), "", "application/json", 200,
         "", true, "'FBid' is missing"},
        {"an unknown function", FunctionPath("Korvane-NoSuchThing"), "{}", "application/json", 404,
         "ResourceNotFoundException", false,
         "Function not found: arn:aws:lambda:local:000000000000:function:"},
        {"a malformed body", FunctionPath("Korvane_InitCheck"), R"({"FBid": )", "application/json", 400,
         "InvalidRequestContentException", false, "Could not parse request body into json"},
        {"a body that is not JSON", FunctionPath("Korvane_InitCheck"), "{}", "text/plain", 415,
         "UnsupportedMediaTypeException", false, "'text/plain' is not JSON"},
        {"an oversized body", FunctionPath("Framework-RecordEvent"), big, "application/json", 413,
         "RequestEntityTooLargeException", false, "Request must be smaller than 6291456 bytes"},
        {"a bad function name", FunctionPath("bad%20name"), "{}", "application/json", 400,
         "InvalidParameterValueException", false, "'functionName'"},
        {"two different qualifiers", FunctionPath("Korvane_InitCheck:live") + "?Qualifier=dev", "{}",
         "application/json", 400, "InvalidParameterValueException", false,
         "does not match the Qualifier parameter"},
    };
    auto client = Client();
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.what);
        httplib::Request request;
        request.method = "POST";
        request.path = tested.path;
        request.body = tested.body;
        if (!tested.contentType.empty()) {
            request.set_header("Content-Type", tested.contentType);
        }
        auto result = client.send(request);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, tested.status);
        // A missing header reads as an empty string, so rows with an empty errorType also check
        // that a success or a function error does not carry this header.
        EXPECT_EQ(result->get_header_value("x-amzn-ErrorType"), tested.errorType);
        EXPECT_EQ(result->get_header_value("X-Amz-Function-Error"), tested.functionError ? "Unhandled" : "");
        // Holds for the refusals as well, including the one that answers a text/plain request.
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        EXPECT_NE(result->body.find(tested.bodyFragment), std::string::npos) << result->body;
        // With exceptions turned off, text that is not JSON gives a discarded value. The next
        // check then fails and prints the body, where a throw would lose it.
        const auto body = nlohmann::json::parse(result->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << result->body;
        // The two kinds of failure also differ in their members: errorMessage and errorType for a
        // function error, Type and message for a service error.
        if (tested.functionError) {
            EXPECT_TRUE(body.contains("errorMessage") && body.contains("errorType")) << result->body;
        } else if (tested.status != 200) {
            EXPECT_EQ(body["Type"], "User");
            EXPECT_TRUE(body["message"].is_string());
        }
    }
}

// An Event invocation runs the function but answers 202 at once without its result; a DryRun
// answers 204.
TEST_F(DevServerTest, EventAndDryRunInvocationsAnswerWithoutABody) {
    httplib::Headers event{{"X-Amz-Invocation-Type", "Event"}};
    auto result = Client().Post(FunctionPath("Framework-RecordEvent").c_str(), event,
                                R"({"UID":"u-1","eventDescription":"Lobby_Ready"})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 202);
    EXPECT_TRUE(result->body.empty());
    httplib::Headers dryRun{{"X-Amz-Invocation-Type", "DryRun"}};
    result = Client().Post(FunctionPath("Framework-RecordEvent").c_str(), dryRun, "{}", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 204);

    // The dev-mode listing shows the one event that ran.
    result = Client().Get("/dev/events?user=u-1");
    // The listing is read without waiting, so the event has to be recorded by the time the
    // requests after it have been answered.
    ASSERT_TRUE(result);
    const auto events = nlohmann::json::parse(result->body);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"]["eventDescription"], "Lobby_Ready");
    // The clock is not advanced in this test, so the time of receipt is exactly its starting time.
    EXPECT_EQ(events[0]["receivedAt"], kNoonMs);
}

// The listing shows the newest events of every player first.
TEST_F(DevServerTest, TheEventListingShowsTheNewestFirst) {
    const std::vector<std::string> users = {"lister-0", "lister-1", "lister-2"};
    // The clock moves a second after each event, so they are received at 0, 1000, 2000 and 3000
    // ms. User 1 comes first and last, which gives the user filter two events to put in order, and
    // the sequence differs from the order of the names, so sorting by name would not pass.
    for (const size_t order : {size_t{1}, size_t{0}, size_t{2}, size_t{1}}) {
        ASSERT_TRUE(
            Invoke("Framework-RecordEvent", {{"UID", users[order]}, {"eventDescription", "Lobby_Ready"}}));
        clock_.Advance(1000);
    }
    // Turns each event into its user and its time since the start, such as "lister-1 3000". A
    // failed request gives an empty list, which then fails the comparison.
    const auto list = [&](const std::string& query) {
        auto result = Client().Get(("/dev/events" + query).c_str());
        std::vector<std::string> seen;
        if (result && result->status == 200) {
            for (const auto& event : nlohmann::json::parse(result->body)) {
                seen.push_back(event["event"]["UID"].get<std::string>() + " " +
                               std::to_string(event["receivedAt"].get<int64_t>() - kNoonMs));
            }
        }
        return seen;
    };
    EXPECT_EQ(list(""), (std::vector<std::string>{users[1] + " 3000", users[2] + " 2000", users[0] + " 1000",
                                                  users[1] + " 0"}));
    // The limit keeps the newest events: of 3000, 2000, 1000 and 0 the first two remain.
    EXPECT_EQ(list("?limit=2"), (std::vector<std::string>{users[1] + " 3000", users[2] + " 2000"}));
    EXPECT_EQ(list("?user=" + users[1]), (std::vector<std::string>{users[1] + " 3000", users[1] + " 0"}));
}

TEST_F(DevServerTest, TheWebResourcesAnswerAsTheClientReadsThem) {
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // the next request. A stream creates no folders, so the content folder must already be there
    // once the server has started.
    std::ofstream(folder_.path() / "server" / "content" / "cards_a.bundle") << "bundle bytes";
    auto client = Client();

    auto result = client.Get("/live/time");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // The time comes from the manual clock, in milliseconds, and not from the machine's.
    EXPECT_EQ(nlohmann::json::parse(result->body)["time"], kNoonMs);

    result = client.Post("/live/geo", R"({"UID":"u","gameName":"tarrowin"})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(nlohmann::json::parse(result->body)["country"], "GB");
    result = client.Post("/live/geo", "not json", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);

    // The version macro is joined to its neighbours as adjacent string literals, so it has to be a
    // literal itself and not a variable.
    result = client.Get("/config/config" TARROWIN_APP_VERSION ".json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const auto config = nlohmann::json::parse(result->body);
    EXPECT_EQ(config["isLive"], "1");
    EXPECT_EQ(config["mustUpdate"], "0");
    // A version other than the built one has no configuration and is answered as not found.
    result = client.Get("/config/config0.0.1.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);

    // Without a list of its own the folder's bundles are listed with their CRC-32; a list written
    // there wins.
    std::ofstream(folder_.path() / "server" / "content" / "notes.txt") << "not a bundle";
    result = client.Get("/android/bundlesDebug.txt");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // One line per bundle: the name, a space, the checksum and a line break. The comparison is of
    // the whole body, so notes.txt being listed would fail it.
    EXPECT_EQ(result->body, "cards_a.bundle " + platform::bundles::BundleChecksum("bundle bytes") + "\n");
    // The 1 is deliberately not the checksum of the bytes: getting it back shows that the written
    // list is passed on unchanged and not computed again. It is also picked up without a restart.
    std::ofstream(folder_.path() / "server" / "content" / "bundlesDebug.txt") << "cards_a.bundle 1\n";
    result = client.Get("/android/bundlesDebug.txt");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "cards_a.bundle 1\n");
    result = client.Get("/android/cards_a.bundle");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "bundle bytes");
    // "%2F" is an escaped slash, so "..%2Fserver.db" decodes to "../server.db", a path out of the
    // served folder. Such names, hidden files and an empty name are refused with a 400, not
    // reported as missing.
    for (const char* refused :
         {"/android/..%2Fserver.db", "/android/.hidden", "/android/", "/config/..%2Fsettings.json"}) {
        result = client.Get(refused);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << refused;
    }
}

TEST_F(DevServerTest, EachCallLogsOneLineWithoutIdsOrAddressesInTheClear) {
    // The log shortens this id to its first two characters, its last two and its length:
    // "fb-1234567890" has 13 characters and becomes "fb…90(13)".
    const std::string player = "fb-1234567890";
    const std::string address = "jane.doe@example.com";
    // Done before the capture begins, so the lines of creating the player are not among those
    // examined.
    ASSERT_TRUE(Invoke("Korvane_InitCheck", {{"FBid", player}, {"guest", false}}));
    platform::log::Capture capture;
    ASSERT_TRUE(
        Invoke("Korvane_GetSetUserEmail", {{"FBid", player}, {"operation", "set"}, {"arg", address}}));
    ASSERT_TRUE(
        Invoke("Korvane_GetSetUserEmail", {{"FBid", player}, {"operation", "set"}, {"arg", "jane@"}}));
    ASSERT_TRUE(Invoke("Korvane_SavePushToken", {{"FBid", player}, {"pushToken", "secret-push-token"}}));

    const auto lines = capture.Texts();
    // Each outcome must be counted exactly once, so a call that logged a second such line would
    // fail as well as one that logged none.
    ASSERT_EQ(capture.Count("server - Korvane_GetSetUserEmail player fb…90(13) ok "), 1u);
    EXPECT_EQ(
        capture.Count("server - Korvane_GetSetUserEmail player fb…90(13) function error InvalidPayload"), 1u);
    EXPECT_EQ(capture.Count("server - Korvane_SavePushToken player fb…90(13) ok "), 1u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(player), std::string::npos) << line;
        // Looks for "jane" rather than the whole address, which covers both the accepted address
        // and the refused "jane@".
        EXPECT_EQ(line.find("jane"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-push-token"), std::string::npos) << line;
        // Lines about a player must also tell how long the call took; other captured lines need
        // not.
        if (line.find("player") != std::string::npos) {
            EXPECT_NE(line.find(" ms"), std::string::npos) << line;
        }
    }
}

// Stops the server and starts another on the same database, then compares the player's id and full
// state with what was answered before.
TEST_F(DevServerTest, ARestartKeepsThePlayersAndTheirCards) {
    auto first = Invoke("Korvane_InitCheck", {{"FBid", kPlayer}, {"guest", true}});
    ASSERT_TRUE(first);
    const auto state = Invoke("korvane-dev-getState", {{"FBid", kPlayer}});
    ASSERT_TRUE(state);
    // The old server object lives on until server_ is assigned below, after the new one has
    // started, so it has to be stopped explicitly to let go of the database first.
    server_->Stop();
    auto options = TestServerOptions(folder_, clock_);
    std::filesystem::remove(options.settingsFile);  // the settings are written anew; the database stays
    auto restarted = DevServer::Start(options);
    ASSERT_TRUE(restarted.ok()) << restarted.error().message;
    server_ = std::move(restarted).value();
    // The second log-in leaves out the guest member and must still find the same player rather
    // than create one.
    EXPECT_EQ(nlohmann::json::parse(Invoke("Korvane_InitCheck", {{"FBid", kPlayer}})->body)["DBID"],
              nlohmann::json::parse(first->body)["DBID"]);
    // Compares the two bodies as text, so even a change in the order of cards or members would
    // show.
    EXPECT_EQ(Invoke("korvane-dev-getState", {{"FBid", kPlayer}})->body, state->body);
}

TEST_F(DevServerTest, StartFailsWithAMessageWhenItCannotServe) {
    const struct {
        const char* what;
        // Spoils one thing in options that would otherwise work, by altering a member or writing
        // over a file that it names, before the start is tried.
        std::function<void(ServerOptions&)> change;
        std::string expected;
    } cases[] = {
        {"a port in use", [&](ServerOptions& options) { options.port = server_->Port(); },
         "cannot listen on"},
        {"settings that are not JSON",
         [&](ServerOptions& options) { std::ofstream(options.settingsFile) << "{ not json"; },
         "not valid JSON"},
        {"no card definitions",
         [&](ServerOptions& options) { options.cardsFile = folder_.path() / "none.json"; },
         "cannot read the card definitions"},
        {"more cards per deal than definitions",
         [&](ServerOptions& options) {
             // Asks for 20 cards per deal, more than the test's card file defines; the settings
             // are valid JSON, so the start has to fail on the comparison of the two.
             std::ofstream(options.settingsFile) << TestSettings({{"dailyRefreshAmounts", 20}}).dump();
         },
         "defines only"},
    };
    for (const auto& tested : cases) {
        // A folder per row keeps one row's broken settings from reaching the next, and leaves
        // alone the fixture's server, whose port the first row needs to be in use.
        TemporaryFolder other;
        auto options = TestServerOptions(other, clock_);
        tested.change(options);
        auto started = DevServer::Start(options);
        ASSERT_FALSE(started.ok()) << tested.what;
        EXPECT_NE(started.error().message.find(tested.expected), std::string::npos)
            << tested.what << ": " << started.error().message;
    }
}

// Eight connections claim one spin at the same moment: it is paid exactly once, every caller gets
// the wallet, and the ledger still sums to the balance.
TEST_F(DevServerTest, EightThreadsClaimingTheSameSpinAreAllAnsweredAndPaidOnce) {
    {
        // With no jackpots and no money wins, the coins depend on token wins alone, so the
        // expected balance is easy to state.
        Start(TestSettings({}, {{"tokenWinsPerCard", 5}, {"jackpotChance", 0.0}, {"moneyWinsPerCard", 0}}));
        ASSERT_TRUE(Invoke("Korvane_InitCheck", {{"FBid", kPlayer}, {"guest", true}}));
        auto state = Invoke("korvane-dev-getState", {{"FBid", kPlayer}});
        ASSERT_TRUE(state);
        const auto user = nlohmann::json::parse(state->body);
        // The spins before the raced one are claimed first: claims are taken in spin order.
        auto claims = ClaimsUpToFirstTokenWin(kPlayer, user);
        // Has to come before back(), which is undefined on an empty vector.
        ASSERT_FALSE(claims.empty());
        // Copied, not referenced, because pop_back destroys the element.
        const nlohmann::json claim = claims.back();
        claims.pop_back();
        for (const auto& earlier : claims) {
            ASSERT_TRUE(Invoke("Korvane-ClaimRewards", earlier));
        }
        const double amount = std::stod(claim["amount"].get<std::string>());
        // The raced spin counts once on top of those before it: after two earlier claims the
        // answer must be 3, not 10 as it would be if each of the eight threads counted.
        const auto spinsDone = static_cast<int>(claims.size()) + 1;

        constexpr int kThreads = 8;
        // Holds each thread until all eight have arrived, so that the claims overlap instead of
        // running one after another as the threads are created.
        std::barrier start(kThreads);
        // Sized beforehand so that each thread writes only its own element and no lock is needed.
        // An element stays null if its request fails, which the is_object check reports after the
        // join.
        std::vector<nlohmann::json> answers(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index is captured by value, as the loop changes t while the threads run; the
            // rest is captured by reference and outlives them because of the join.
            threads.emplace_back([&, t] {
                auto client = Client();
                start.arrive_and_wait();
                auto result = client.Post(FunctionPath("Korvane-ClaimRewards").c_str(), claim.dump(),
                                          "application/json");
                if (result && result->status == 200) {
                    answers[static_cast<size_t>(t)] = nlohmann::json::parse(result->body, nullptr, false);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        for (const auto& answer : answers) {
            ASSERT_TRUE(answer.is_object()) << answer.dump();
            // The earlier spins paid no tokens, so the wallet holds this one amount, both for the
            // caller whose claim was paid and for those who repeated it.
            EXPECT_EQ(answer["coins"], static_cast<int>(amount)) << answer.dump();
            EXPECT_EQ(answer["spinsDone"], spinsDone);
        }
        const auto after = nlohmann::json::parse(Invoke("korvane-dev-getState", {{"FBid", kPlayer}})->body);
        EXPECT_EQ(after["coins"], static_cast<int>(amount));
        EXPECT_EQ(after["spinsDone"], spinsDone);
        EXPECT_EQ(LedgerMismatches(server_->backend()), "");
    }
}

// Players play their cards from several connections each, so claims race, repeat and arrive out of
// order (refused then, and taken again in order by another connection); afterwards every balance is
// what its claimed spins paid and equals its ledger.
TEST_F(DevServerTest, TheLedgerMatchesTheBalancesAfterAConcurrentRun) {
    // A jackpot chance of one half makes it likely that some cards end early and others are played
    // through.
    Start(TestSettings({}, {{"tokenWinsPerCard", 4}, {"jackpotChance", 0.5}, {"moneyWinsPerCard", 0}}));
    constexpr int kPlayers = 6;
    constexpr int kThreadsPerPlayer = 4;
    // Filled before the first thread starts and only read afterwards, so the threads share it
    // without a lock.
    std::vector<nlohmann::json> states;
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = "device-run-" + std::to_string(p);
        ASSERT_TRUE(Invoke("Korvane_InitCheck", {{"FBid", id}, {"guest", true}}));
        auto state = Invoke("korvane-dev-getState", {{"FBid", id}});
        ASSERT_TRUE(state);
        states.push_back(nlohmann::json::parse(state->body));
    }
    // Counted by all 24 threads (6 players with 4 each), hence atomic.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
        for (int t = 0; t < kThreadsPerPlayer; ++t) {
            threads.emplace_back([&, p, t] {
                auto client = Client();
                const auto& machines = states[static_cast<size_t>(p)]["state"]["machines"];
                // Each thread walks the spins from a different starting card and direction.
                for (size_t m = 0; m < machines.size(); ++m) {
                    // Thread t starts at card t and wraps round: with three cards, thread 1 takes
                    // 1, 2, 0.
                    const auto& machine = machines[(m + static_cast<size_t>(t)) % machines.size()];
                    const auto& outcomes = machine["outcomes"];
                    for (size_t k = 0; k < outcomes.size(); ++k) {
                        // Even threads go forwards and odd ones backwards: with five spins, thread
                        // 1 claims 4, 3, 2, 1, 0. The forward threads are what gets each card
                        // finished, since claims are accepted only in order.
                        const size_t i = t % 2 == 0 ? k : outcomes.size() - 1 - k;
                        const nlohmann::json claim{{"FBid", "device-run-" + std::to_string(p)},
                                                   {"machineName", machine["machineName"]},
                                                   {"machineSpinNumber", i},
                                                   {"winType", outcomes[i]["winType"]},
                                                   {"amount", AmountText(outcomes[i]["amount"])}};
                        auto result = client.Post(FunctionPath("Korvane-ClaimRewards").c_str(), claim.dump(),
                                                  "application/json");
                        // Spins out of order or after a claimed jackpot are refused as function errors;
                        // nothing else fails.
                        if (!result || result->status != 200) {
                            // The threads only count; the check is made on the main thread after
                            // the join.
                            ++failures;
                        }
                    }
                }
            });
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(LedgerMismatches(server_->backend()), "");
    for (int p = 0; p < kPlayers; ++p) {
        const auto after = nlohmann::json::parse(
            Invoke("korvane-dev-getState", {{"FBid", "device-run-" + std::to_string(p)}})->body);
        // Works out the expected wallet from the spins marked as claimed. If a player claimed wins
        // of type 1 worth 10 and 25 and one spin of another type, coins must be 35 and spinsDone
        // 3.
        int coins = 0;
        int claimed = 0;
        for (const auto& machine : after["state"]["machines"]) {
            EXPECT_TRUE(machine["isComplete"].get<bool>());
            for (const auto& outcome : machine["outcomes"]) {
                // Spins behind a claimed jackpot stay unclaimed although their card is complete,
                // so they count towards neither sum.
                if (outcome["isClaimed"].get<bool>()) {
                    ++claimed;
                    coins += outcome["winType"] == 1 ? static_cast<int>(outcome["amount"].get<double>()) : 0;
                }
            }
        }
        EXPECT_EQ(after["coins"], coins);
        EXPECT_EQ(after["spinsDone"], claimed);
    }
}

}  // namespace
}  // namespace server::testing
