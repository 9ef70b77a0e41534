/*
 * Drives the operator console's HTTP API against a running server, once for each kind of store.
 * The fixture builds a small history through the game's own functions and the ledger, and each
 * test then reads or changes it with the operator token. Changes are checked from several sides:
 * the answer, the lists read afterwards, what the game itself is served, and the audit trail.
 * Refused requests are followed by checks that nothing was altered.
 */
#include "server/http/ConsoleRoutes.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/storage/EventStore.h"
#include "server/storage/PlayerStore.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "console-player-Alpha";

// Percent-encodes a query value, keeping letters, digits, '-' and '.'. A search for "%" thus
// travels as "%25" and arrives as the character itself. The bytes are unsigned because
// std::isalnum is undefined for negative values.
std::string Encoded(const std::string& text) {
    std::string encoded;
    for (const unsigned char c : text) {
        encoded += std::isalnum(c) != 0 || c == '-' || c == '.' ? std::string(1, static_cast<char>(c))
                                                                : fmt::format("%{:02X}", c);
    }
    return encoded;
}

// A server with the console on a fresh database of each store, and one player who has cashed out
// both kinds.
class ConsoleRoutesTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Leaves the player with 100 coins and no money: 150 + 50 coins less a cash-out of 100, and
    // 1234 cents all cashed out. The tests count on these numbers, on five ledger entries and on
    // two pending payouts.
    void SetUp() override {
        auto options = TestServerOptions(
            folder_, clock_, TestSettings({{"minimumCashoutAmount", 1.0}, {"coinsPerVoucher", 100}}));
        options.operatorTokenFile = folder_.path() / "server" / "operator-token";
        // The database is set up from the options, so this has to come before they are moved into
        // the server.
        database_ = std::make_unique<TestDatabase>(GetParam(), options);
        ASSERT_TRUE(database_->ok());
        auto started = DevServer::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
        token_ = server_->NewOperatorToken();
        ASSERT_FALSE(token_.empty());

        // The first call creates the player. It must come before the transaction below, which uses
        // the result of Find without checking it.
        Invoke("Korvane_InitCheck", {{"FBid", kPlayer}, {"guest", true}});
        Invoke("Korvane_InitCheck", {{"FBid", "console-player-beta"}, {"guest", true}});
        ASSERT_TRUE(
            server_->backend()
                .Transact([](Sql& sql) {
                    PlayerStore players(sql);
                    const auto player = players.Find(kPlayer);
                    // The order of the three credits fixes the running balances that the ledger
                    // test reads back: 150 coins, 1234 cents, 200 coins.
                    players.Credit(player->id, Asset::Coins, 150, "token win", "Cherry Rush spin 1", kNoonMs);
                    players.Credit(player->id, Asset::Money, 1234, "money win", "Cherry Rush spin 2",
                                   kNoonMs);
                    players.Credit(player->id, Asset::Coins, 50, "token win", "Cherry Rush spin 3", kNoonMs);
                })
                .ok());
        Invoke("Korvane_GetSetUserEmail",
               {{"FBid", kPlayer}, {"operation", "set"}, {"arg", "Pay.Me@example.com"}});
        // The order fixes the payout numbers: the money payout becomes 1 and the token payout 2,
        // and the tests address them by those numbers.
        for (const char* kind : {"RealMoney", "Tokens"}) {
            Invoke("Korvane-dev-CashOut", {{"FBid", kPlayer}, {"gameName", "tarrowin"}, {"claimType", kind}});
        }
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // A function that fails can still answer at the HTTP level, so the error header is checked as
    // well as the arrival of an answer.
    void Invoke(const std::string& function, const nlohmann::json& payload) {
        const auto answer = Client().Post(("/2015-03-31/functions/" + function + "/invocations").c_str(),
                                          payload.dump(), "application/json");
        ASSERT_TRUE(answer) << function;
        EXPECT_FALSE(answer->has_header("X-Amz-Function-Error")) << function << ": " << answer->body;
    }

    // The operator's name in the second header ends up in the audit as the actor, "console (Ann)".
    httplib::Headers Authorized() const {
        return {{"Authorization", "Bearer " + token_}, {"X-Operator", "Ann"}};
    }

    struct Answer {
        int status = 0;
        nlohmann::json body;
    };
    Answer Get(const std::string& path) const { return Read(Client().Get(path.c_str(), Authorized())); }
    Answer Post(const std::string& path, const nlohmann::json& body) const {
        return Read(Client().Post(path.c_str(), Authorized(), body.dump(), "application/json"));
    }
    // A missing answer is recorded as a failure and returned as status 0 with a null body, so the
    // caller's own checks still run. Text that is not JSON becomes a discarded value instead of an
    // exception.
    static Answer Read(const httplib::Result& result) {
        if (!result) {
            ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
            return {};
        }
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }

    // Destruction runs from the bottom up: the server goes first, then its database, and the clock
    // and folder last. Reordering these would pull resources from under a running server.
    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<DevServer> server_;
    std::string token_;
};

// Every API address wants the token, in the header; a refusal is logged without what was offered.
// The pages and /metrics need none.
TEST_P(ConsoleRoutesTest, TheApiNeedsTheTokenInTheHeader) {
    platform::log::Capture log;
    // Differs from the real token in its last character only, so a comparison that stopped early
    // would let it through. The replacement is chosen so that it always changes that character.
    const std::string wrong = token_.substr(0, token_.size() - 1) + (token_.back() == 'A' ? "B" : "A");
    // In turn: nothing at all, a wrong token, the right token without a scheme, the right token
    // under another scheme, and the right token in a cookie. Three of the five carry the real
    // token, so its place and form are tested too.
    const httplib::Headers offers[] = {
        {},
        {{"Authorization", "Bearer " + wrong}},
        {{"Authorization", token_}},
        {{"Authorization", "Basic " + token_}},
        {{"Cookie", "operatorToken=" + token_}},
    };
    for (const auto& headers : offers) {
        for (const char* path :
             {"/admin/api/session", "/admin/api/players", "/admin/api/payouts", "/admin/api/audit",
              "/admin/api/config/config1.0.0.json", "/admin/api/health"}) {
            const auto answer = Client().Get(path, headers);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 401) << path;
        }
        // Reading is not the only thing to guard: this request would settle a payout if it got
        // through. The count of two pending payouts after the loop shows that none did.
        const auto paid = Client().Post("/admin/api/payouts/1/pay", headers, "{}", "application/json");
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->status, 401);
    }
    EXPECT_EQ(Get("/admin/api/payouts").body["payouts"].size(), 2u) << "nothing was settled";
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning,
                             "GET /admin/api/players refused: a wrong operator token"));
    // The wrong token shares its first 12 characters with the real one, so this finds a leak of
    // either, even a shortened one.
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find(wrong.substr(0, 12)), std::string::npos) << line;
    }

    EXPECT_EQ(Get("/admin/api/session").body["actor"], "console (Ann)");
    const auto page = Client().Get("/admin/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("console.js"), std::string::npos);
    // Keeps other sites from showing the console in a frame.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
              std::string::npos);
    EXPECT_EQ(Client().Get("/admin/console.js")->status, 200);
    // A path that climbs out of the console's folder finds nothing.
    EXPECT_EQ(Client().Get("/admin/../settings.json")->status, 404);
    const auto metrics = Client().Get("/metrics");
    ASSERT_TRUE(metrics);
    // The two calls counted here are the cash-outs made in SetUp.
    EXPECT_NE(metrics->body.find("tarrowin_calls_total{function=\"Korvane-dev-CashOut\"} 2"),
              std::string::npos)
        << metrics->body;
    EXPECT_NE(metrics->body.find("tarrowin_database_size_bytes "), std::string::npos);
}

TEST_P(ConsoleRoutesTest, PlayersAreFoundAndTheirLedgerPaged) {
    // Searching covers user ids and email addresses, ignores case, and matches anywhere in the
    // text. An empty search finds both players. "%" and "_" find nobody, since they must be taken
    // as plain characters and not as SQL LIKE wildcards.
    const struct {
        const char* query;
        size_t found;
    } searches[] = {{"", 2},  {"ALPHA", 1}, {"console-player", 2}, {"pay.me@", 1},
                    {"%", 0}, {"_", 0},     {"nobody", 0}};
    for (const auto& search : searches) {
        const auto answer = Get("/admin/api/players?q=" + Encoded(search.query));
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body["players"].size(), search.found) << search.query;
    }
    const auto found = Get("/admin/api/players?q=alpha").body["players"][0];
    EXPECT_EQ(found["userId"], kPlayer);
    EXPECT_EQ(found["email"].get<std::string>().find("Pay.Me@example.com"), std::string::npos)
        << "masked in a list";

    const auto player = Get(std::string("/admin/api/players/") + kPlayer);
    ASSERT_EQ(player.status, 200) << player.body.dump();
    // Only the single player's page shows the address in full.
    EXPECT_EQ(player.body["email"], "Pay.Me@example.com");
    EXPECT_EQ(player.body["signIn"], "guest");
    EXPECT_EQ(player.body["coins"], 100);
    EXPECT_EQ(player.body["moneyCents"], 0);
    EXPECT_EQ(Get("/admin/api/players/nobody").status, 404);

    // Five entries: three wins and the two cash-outs, newest first, with each asset's balance after.
    const auto first = Get(std::string("/admin/api/players/") + kPlayer + "/ledger?limit=3");
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(first.body["entries"].size(), 3u);
    // In order of writing the balances after are 150 coins, 1234 cents, 200 coins, 0 cents, 100
    // coins. Read from the newest, the first page of three holds the last three of them; each
    // asset keeps its own running balance.
    EXPECT_EQ(first.body["entries"][0]["change"], -100);
    EXPECT_EQ(first.body["entries"][0]["balanceAfter"], 100);
    EXPECT_EQ(first.body["entries"][1]["change"], -1234);
    EXPECT_EQ(first.body["entries"][1]["balanceAfter"], 0);
    EXPECT_EQ(first.body["entries"][2]["function"], "token win");
    EXPECT_EQ(first.body["entries"][2]["balanceAfter"], 200);
    // The cursor for the next page: handed back as "before", it continues with older entries, none
    // repeated or skipped. It is null once there are no more, as on the second page.
    const auto next = first.body["next"].get<int64_t>();
    const auto rest =
        Get(std::string("/admin/api/players/") + kPlayer + "/ledger?limit=3&before=" + std::to_string(next));
    ASSERT_EQ(rest.body["entries"].size(), 2u);
    EXPECT_EQ(rest.body["entries"][0]["balanceAfter"], 1234);
    EXPECT_EQ(rest.body["entries"][1]["balanceAfter"], 150);
    EXPECT_TRUE(rest.body["next"].is_null());

    // Zero and 501 lie just outside the accepted range of limits. Text, a negative cursor and a
    // fraction are refused as well, not rounded or replaced by a default.
    for (const char* bad : {"?limit=0", "?limit=501", "?limit=x", "?before=-1", "?limit=1.5"}) {
        EXPECT_EQ(Get(std::string("/admin/api/players/") + kPlayer + "/ledger" + bad).status, 400) << bad;
    }
    EXPECT_EQ(Get("/admin/api/players?q=" + std::string(201, 'a')).status, 400);
}

// Settled once each, a refusal's amount back through the ledger, and every change audited with who
// did it and the record before and after.
TEST_P(ConsoleRoutesTest, PayoutsAreSettledOnceAndAudited) {
    const auto pending = Get("/admin/api/payouts");
    ASSERT_EQ(pending.body["payouts"].size(), 2u);
    // The newest payout comes first, so payout 1, the money one, is at index 1.
    EXPECT_EQ(pending.body["payouts"][1]["kind"], "RealMoney");
    EXPECT_EQ(pending.body["payouts"][1]["amount"], 1234);

    EXPECT_EQ(Post("/admin/api/payouts/1/pay", nlohmann::json::object()).status, 200);
    // A payout that is already settled is a conflict, an unknown number is not found, and a number
    // that cannot be read is a bad request.
    EXPECT_EQ(Post("/admin/api/payouts/1/pay", nlohmann::json::object()).status, 409);
    EXPECT_EQ(Post("/admin/api/payouts/99/pay", nlohmann::json::object()).status, 404);
    EXPECT_EQ(Post("/admin/api/payouts/x/pay", nlohmann::json::object()).status, 400);
    // A refusal needs a reason, as text, and no other member. Each of these failed attempts must
    // leave payout 2 pending, or the proper refusal further down would get a conflict.
    EXPECT_EQ(Post("/admin/api/payouts/2/refuse", nlohmann::json::object()).status, 400);
    EXPECT_EQ(Post("/admin/api/payouts/2/refuse", {{"reason", 5}}).status, 400);
    EXPECT_EQ(Post("/admin/api/payouts/2/refuse", {{"reason", "bounced"}, {"extra", 1}}).status, 400);
    // An ordinary web form can send this content type from another site without the browser asking
    // first, which JSON cannot.
    const auto form = Client().Post("/admin/api/payouts/2/refuse", Authorized(), "reason=bounced",
                                    "application/x-www-form-urlencoded");
    EXPECT_EQ(form->status, 400) << "only JSON bodies";
    const auto refused = Post("/admin/api/payouts/2/refuse", {{"reason", "address bounced"}});
    ASSERT_EQ(refused.status, 200) << refused.body.dump();
    EXPECT_EQ(refused.body["state"], "pending") << "the record as it was";

    EXPECT_TRUE(Get("/admin/api/payouts").body["payouts"].empty());
    const auto all = Get("/admin/api/payouts?state=all");
    ASSERT_EQ(all.body["payouts"].size(), 2u);
    EXPECT_EQ(all.body["payouts"][0]["state"], "refused");
    // One row for each state and asset, so cents and coins are never added together.
    EXPECT_EQ(
        all.body["totals"],
        (nlohmann::json{
            {{"state", "paid"}, {"asset", "money_cents"}, {"currency", ""}, {"count", 1}, {"amount", 1234}},
            {{"state", "refused"}, {"asset", "coins"}, {"currency", ""}, {"count", 1}, {"amount", 100}}}));
    EXPECT_EQ(Get("/admin/api/payouts?state=lost").status, 400);
    // The refused 100 coins came back on top of the 100 that were left. The paid money does not
    // return.
    EXPECT_EQ(Get(std::string("/admin/api/players/") + kPlayer).body["coins"], 200);
    EXPECT_EQ(LedgerMismatches(server_->backend()), "");

    const auto audit = Get("/admin/api/audit").body["entries"];
    // Seven of the requests above were turned down, and none of them left an entry: only changes
    // that took effect are audited.
    ASSERT_EQ(audit.size(), 2u) << audit.dump();
    EXPECT_EQ(audit[0]["actor"], "console (Ann)");
    EXPECT_EQ(audit[0]["action"], "refuse payout");
    EXPECT_EQ(audit[0]["target"], "payout 2");
    EXPECT_EQ(audit[0]["before"]["state"], "pending");
    EXPECT_EQ(audit[0]["after"]["state"], "refused");
    EXPECT_EQ(audit[0]["after"]["reason"], "address bounced");
    EXPECT_EQ(audit[1]["action"], "pay payout");
    // The time comes from the test's manual clock, so it can be compared exactly.
    EXPECT_EQ(audit[0]["createdAt"], kNoonMs);
}

TEST_P(ConsoleRoutesTest, MessagesAreCheckedSentAndWithdrawn) {
    // Each row breaks one rule and names a piece of text the answer must contain, so a row that is
    // refused for some other reason still fails. The expected pieces point to the member at fault,
    // and buttons are numbered from 1.
    const struct {
        const char* what;
        nlohmann::json body;
        int status;
        const char* fragment;
    } refusals[] = {
        {"no type", {{"title", "Hi"}}, 400, "'type' is missing"},
        {"another type", {{"type", "banner"}, {"title", "Hi"}}, 400, "banner"},
        {"an unknown member", {{"type", "toast"}, {"title", "Hi"}, {"colour", "red"}}, 400, "colour"},
        {"a title of the wrong type", {{"type", "toast"}, {"title", 5}}, 400, "'title' must be a text"},
        {"a title too long", {{"type", "toast"}, {"title", std::string(201, 'x')}}, 400, "title"},
        {"nothing to show", {{"type", "toast"}}, 400, "needs a title"},
        {"a picture not on the web",
         {{"type", "fullscreen"}, {"imageUrl", "file:///etc/passwd"}},
         400,
         "picture"},
        {"buttons not a list", {{"type", "toast"}, {"title", "Hi"}, {"buttons", "Play"}}, 400, "list"},
        {"a button without a link member",
         {{"type", "toast"}, {"title", "Hi"}, {"buttons", {{{"type", "primary"}, {"text", "Play"}}}}},
         400,
         "button 1"},
        {"a script link",
         {{"type", "toast"},
          {"title", "Hi"},
          {"buttons", {{{"type", "primary"}, {"text", "Play"}, {"link", "javascript:alert(1)"}}}}},
         400,
         "button 1's link"},
        {"a player who does not exist",
         {{"type", "toast"}, {"title", "Hi"}, {"to", "nobody"}},
         404,
         "nobody"},
    };
    for (const auto& refusal : refusals) {
        const auto answer = Post("/admin/api/messages", refusal.body);
        EXPECT_EQ(answer.status, refusal.status) << refusal.what;
        EXPECT_NE(answer.body.value("message", "").find(refusal.fragment), std::string::npos)
            << refusal.what << ": " << answer.body.dump();
    }
    // None of the refused messages was stored.
    EXPECT_TRUE(Get("/admin/api/messages").body["messages"].empty());

    const auto sent =
        Post("/admin/api/messages", {{"type", "fullscreen"},
                                     {"title", "Double tokens"},
                                     {"body", "All weekend"},
                                     {"to", kPlayer},
                                     {"buttons", {{{"type", "primary"}, {"text", "Play"}, {"link", ""}}}}});
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
    // Asks the backend directly, as a polling game would, to see what the player really receives.
    // The message is addressed to one player, so the other one's list must stay empty.
    const auto poll = server_->backend().Invoke("Framework-Messages", {{"UID", kPlayer}});
    ASSERT_EQ(poll.body["personal"].size(), 1u) << poll.body.dump();
    EXPECT_EQ(poll.body["personal"][0]["title"], "Double tokens");
    EXPECT_EQ(poll.body["personal"][0]["buttons"][0]["text"], "Play");
    EXPECT_TRUE(server_->backend()
                    .Invoke("Framework-Messages", {{"UID", "console-player-beta"}})
                    .body["personal"]
                    .empty());

    // The number is taken from the answer to the sending request, so the test does not depend on
    // how messages are numbered.
    const std::string withdraw =
        "/admin/api/messages/" + std::to_string(sent.body["id"].get<int64_t>()) + "/withdraw";
    EXPECT_EQ(Post(withdraw, nlohmann::json::object()).status, 200);
    EXPECT_EQ(Post("/admin/api/messages/99/withdraw", nlohmann::json::object()).status, 404);
    EXPECT_TRUE(server_->backend().Invoke("Framework-Messages", {{"UID", kPlayer}}).body["personal"].empty());
    // Withdrawing hides the message from the player but does not delete it: the console still
    // lists it, marked as withdrawn.
    EXPECT_EQ(Get("/admin/api/messages").body["messages"][0]["withdrawn"], true);
    const auto audit = Get("/admin/api/audit").body["entries"];
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0]["action"], "withdraw inbox message");
    // The two records show the change itself, with the rest of the message, such as its title,
    // kept alongside. The failed withdrawal of message 99 added no entry.
    EXPECT_EQ(audit[0]["before"]["withdrawn"], false);
    EXPECT_EQ(audit[0]["after"]["withdrawn"], true);
    EXPECT_EQ(audit[0]["after"]["title"], "Double tokens");
    EXPECT_EQ(audit[1]["action"], "add inbox message");
    EXPECT_EQ(audit[1]["after"]["title"], "Double tokens");
}

// The message enters through the game's contact function and is then handled from the console.
// Marking it answered takes it off the default list, while "all=true" still shows it. Any other
// word, such as "yes", is refused and not quietly read as false.
TEST_P(ConsoleRoutesTest, SupportMessagesAreReadAndMarkedAnswered) {
    Invoke("SendContactUsEmail", {{"FBid", kPlayer},
                                  {"email", "me@example.com"},
                                  {"subject", "Where is my payout?"},
                                  {"body", "Hello"}});
    const auto open = Get("/admin/api/support");
    ASSERT_EQ(open.body["messages"].size(), 1u);
    EXPECT_EQ(open.body["messages"][0]["subject"], "Where is my payout?");
    const std::string id = std::to_string(open.body["messages"][0]["id"].get<int64_t>());
    EXPECT_EQ(Post("/admin/api/support/" + id + "/answered", nlohmann::json::object()).status, 200);
    EXPECT_EQ(Post("/admin/api/support/99/answered", nlohmann::json::object()).status, 404);
    EXPECT_TRUE(Get("/admin/api/support").body["messages"].empty());
    EXPECT_EQ(Get("/admin/api/support?all=true").body["messages"][0]["answered"], true);
    EXPECT_EQ(Get("/admin/api/support?all=yes").status, 400);
}

// An edit the game could not read is refused naming the member and leaves the served file as it was;
// a good one is served at once, and audited with the file before and after.
TEST_P(ConsoleRoutesTest, TheLiveConfigurationIsCheckedBeforeItIsServed) {
    EXPECT_EQ(Get("/admin/api/config").body["files"], nlohmann::json::array({"config1.0.0.json"}));
    // The edits below start from the complete file, so each differs from a valid one in a single
    // member.
    auto config = Get("/admin/api/config/config1.0.0.json").body["config"];
    ASSERT_EQ(config["isLive"], "1");
    // Fetches the file from the public address, without a token, on every call. It therefore shows
    // what is being served at that moment and not what the console claims to have saved.
    const auto served = [&] {
        return nlohmann::json::parse(Client().Get("/config/config1.0.0.json")->body);
    };

    auto bad = config;
    // A text where the file has a boolean.
    bad["useAdTriggers"] = "yes";
    const auto refused = Post("/admin/api/config/config1.0.0.json", {{"config", bad}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body["message"].get<std::string>().find("useAdTriggers"), std::string::npos);
    // The file has to be wrapped in a "config" member; its bare contents are refused.
    EXPECT_EQ(Post("/admin/api/config/config1.0.0.json", {{"isLive", "0"}}).status, 400);
    // A name that leaves the folder is no address of the API; one that is no configuration file's is refused.
    EXPECT_EQ(Post("/admin/api/config/..%2Fsettings.json", {{"config", config}}).status, 404);
    EXPECT_EQ(Post("/admin/api/config/settings.json", {{"config", config}}).status, 400);
    EXPECT_EQ(served()["useAdTriggers"], true);

    config["isLive"] = "0";
    ASSERT_EQ(Post("/admin/api/config/config1.0.0.json", {{"config", config}}).status, 200);
    // The change is visible on the next request, with no restart in between.
    EXPECT_EQ(served()["isLive"], "0");
    const auto audit = Get("/admin/api/audit").body["entries"];
    // Only the successful write is audited; the four refused ones left no trace.
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["action"], "write configuration");
    EXPECT_EQ(audit[0]["before"]["isLive"], "1");
    EXPECT_EQ(audit[0]["after"]["isLive"], "0");
}

TEST_P(ConsoleRoutesTest, EventsAreFilteredAndCountedPerDay) {
    ASSERT_TRUE(server_->backend()
                    .Transact([](Sql& sql) {
                        EventStore events(sql);
                        // 86400000 ms is one day, so this event falls on the day before the other
                        // three. The number in each event tells them apart in the answers.
                        events.Add(kNoonMs - 86400000, kPlayer, "Lobby", "AppEntry", "{\"n\":1}");
                        events.Add(kNoonMs, kPlayer, "Lobby", "AppEntry", "{\"n\":2}");
                        events.Add(kNoonMs + 1, kPlayer, "Card", "Spin", "{\"n\":3}");
                        events.Add(kNoonMs + 2, "console-player-beta", "Lobby", "AppEntry", "{\"n\":4}");
                    })
                    .ok());
    const auto latest = Get("/admin/api/events?limit=2").body["events"];
    ASSERT_EQ(latest.size(), 2u);
    // Newest first, so the limit of 2 keeps events 4 and 3.
    EXPECT_EQ(latest[0]["event"]["n"], 4);
    const auto mine =
        Get(std::string("/admin/api/events?description=AppEntry&user=") + kPlayer).body["events"];
    ASSERT_EQ(mine.size(), 2u);
    // Both filters apply together: event 3 has another description and event 4 another player,
    // which leaves 2 and 1.
    EXPECT_EQ(mine[0]["event"]["n"], 2);

    // Days are counted as whole days since the epoch, so dividing the milliseconds gives the day
    // number.
    const int64_t today = kNoonMs / 86400000;
    // The count spans all players: today's two AppEntry events come from different ones. Two days
    // means today and yesterday; with one day the last row drops out and two remain.
    EXPECT_EQ(Get("/admin/api/events/daily?days=2").body["counts"],
              (nlohmann::json{{{"day", today}, {"description", "AppEntry"}, {"count", 2}},
                              {{"day", today}, {"description", "Spin"}, {"count", 1}},
                              {{"day", today - 1}, {"description", "AppEntry"}, {"count", 1}}}));
    EXPECT_EQ(Get("/admin/api/events/daily?days=1").body["counts"].size(), 2u);
    EXPECT_EQ(Get("/admin/api/events/daily?days=0").status, 400);

    const auto health = Get("/admin/api/health").body;
    EXPECT_GT(health["databaseBytes"].get<int64_t>(), 0) << health.dump();
    bool counted = false;
    // Other functions were called as well, so the list is searched for the one whose count is
    // known: two cash-outs from SetUp.
    for (const auto& function : health["functions"]) {
        counted = counted || (function["function"] == "Korvane-dev-CashOut" && function["calls"] == 2);
    }
    EXPECT_TRUE(counted) << health.dump();
}

// The TEST_P bodies above run only through this line, once for each kind of store, with the kind
// reaching SetUp through GetParam.
INSTANTIATE_TEST_SUITE_P(Stores, ConsoleRoutesTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
