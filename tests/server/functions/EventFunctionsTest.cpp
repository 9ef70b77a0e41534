/*
 * Tests how analytics events are recorded: first through the backend on each store, then in the
 * settings and the client context reader, and last over HTTP against a running DevServer. A send
 * is a batch of events plus a context that may carry a send id, and the tests follow what that id,
 * the size bound and the daily bound do to the stored rows. Events are named E0, E1 and so on, so
 * a list of descriptions shows at once what was stored, dropped or doubled. Time comes from a
 * manual clock, which lets a test step over days.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/text/Base64.h"
#include "server/ServerTestSupport.h"
#include "server/functions/EventFunctions.h"
#include "server/http/DevServer.h"
#include "server/http/LambdaProtocol.h"
#include "server/storage/Query.h"

namespace server {
namespace {

using testing::kHourMs;
using testing::TestSettings;

constexpr const char* kBatch = "Framework-RecordEventBatch";
constexpr int64_t kDayMs = 24 * kHourMs;

nlohmann::json Event(const std::string& player, const std::string& description) {
    return {{"UID", player}, {"location", "Lobby"}, {"eventDescription", description}};
}

// Numbers the events from the given start, so Batch(player, 60, 40) holds E60 to E99. The second
// number is a count, unlike in Names, where it is the end.
nlohmann::json Batch(const std::string& player, int from, int count) {
    nlohmann::json events = nlohmann::json::array();
    for (int i = from; i < from + count; ++i) {
        events.push_back(Event(player, "E" + std::to_string(i)));
    }
    return {{"events", events}};
}

// The send id sits under "custom" in the client context, outside the payload, so the same batch
// can be sent with or without one.
nlohmann::json SendContext(const std::string& id) {
    return {{"custom", {{"sendId", id}}}};
}

class EventFunctionsTest : public testing::BackendTest {
  protected:
    // A bound of 100 a day is small enough for a test to fill exactly with two batches.
    void SetUp() override { Open(TestSettings({}, {{"eventsPerPlayerPerDay", 100}})); }

    // Hands back the whole invocation, refusals included, so that a test can check the status
    // itself and compare answers.
    Backend::Invocation Send(const nlohmann::json& payload, const nlohmann::json& context) {
        return backend_->Invoke(kBatch, payload, context);
    }

    // Reads the table itself in order of row id, so that an event stored twice shows up twice. A
    // failed read fails the test and yields an empty list.
    std::vector<std::string> Stored(const std::string& player) {
        std::vector<std::string> descriptions;
        const auto read = backend_->Inspect([&](Sql& sql) {
            Query query(sql, "SELECT description FROM events WHERE user_id = ?1 ORDER BY id", player);
            while (query.Next()) {
                descriptions.push_back(query.Text(0));
            }
        });
        EXPECT_TRUE(read.ok());
        return descriptions;
    }

    // The end is exclusive: Names(0, 3) gives E0, E1 and E2, and from equal to end gives an empty
    // list.
    static std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i) {
            names.push_back("E" + std::to_string(i));
        }
        return names;
    }
};

// Follows one send id through its life: a repeat is answered from the first send, a refusal does
// not use the id up, and after enough days it counts as new.
TEST_P(EventFunctionsTest, ASendRepeatedUnderItsIdIsStoredOnceAndAnsweredAlike) {
    const auto first = Send(Batch("player-a", 0, 3), SendContext("send-1"));
    ASSERT_EQ(first.status, Backend::Invocation::Status::Answered);
    const auto repeat = Send(Batch("player-a", 0, 3), SendContext("send-1"));
    ASSERT_EQ(repeat.status, Backend::Invocation::Status::Answered);
    // The repeat must look the same to the sender as the first answer, so a client that retries
    // cannot tell the two apart.
    EXPECT_EQ(repeat.body, first.body);
    EXPECT_EQ(Stored("player-a"), Names(0, 3));

    // The id is the player's own: another player's send of that id, and a call without one, store.
    ASSERT_EQ(Send(Batch("player-b", 0, 1), SendContext("send-1")).status,
              Backend::Invocation::Status::Answered);
    EXPECT_EQ(Stored("player-b"), Names(0, 1));
    ASSERT_EQ(Send(Batch("player-a", 3, 1), nlohmann::json::object()).status,
              Backend::Invocation::Status::Answered);
    ASSERT_EQ(Send(Batch("player-a", 3, 1), nlohmann::json::object()).status,
              Backend::Invocation::Status::Answered);
    // E3 appears twice because both of its sends came without an id, so nothing marks the second
    // as a repeat.
    EXPECT_EQ(Stored("player-a"), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E3"}));

    // A refused send leaves no id behind: sent again once it is acceptable, it is stored.
    const auto refused =
        Send({{"events", {Event("player-a", "E4"), Event("player-a", std::string(kMaxEventBytes, 'x'))}}},
             SendContext("send-2"));
    // One oversized event refuses the whole batch. Had E4 been kept, or send-2 remembered, the
    // next send could not show a fresh store.
    ASSERT_EQ(refused.status, Backend::Invocation::Status::FunctionError);
    ASSERT_EQ(Send(Batch("player-a", 4, 1), SendContext("send-2")).status,
              Backend::Invocation::Status::Answered);
    EXPECT_EQ(Stored("player-a").back(), "E4");

    // Ids are kept for some days, not for ever: then the same id stores again, and the file keeps
    // only the ids of the last days.
    clock_.Advance((kSendMemoryDays + 1) * kDayMs);
    // send-1 was last used before the clock moved, more than kSendMemoryDays ago, so E5 is stored
    // and not taken for a repeat of the first batch.
    ASSERT_EQ(Send(Batch("player-a", 5, 1), SendContext("send-1")).status,
              Backend::Invocation::Status::Answered);
    EXPECT_EQ(Stored("player-a").back(), "E5");
    size_t remembered = 0;
    ASSERT_TRUE(backend_
                    ->Inspect([&](Sql& sql) {
                        Query query(sql, "SELECT COUNT(*) FROM event_sends WHERE user_id = 'player-a'");
                        remembered += query.Next() ? static_cast<size_t>(query.Int(0)) : 0;
                    })
                    .ok());
    // Player-a had used send-1 and send-2. The one row left is the renewed send-1; a count of 2
    // would mean that the old send-2 was never cleared away.
    EXPECT_EQ(remembered, 1u);
}

TEST_P(EventFunctionsTest, AnEventOverTheSizeBoundAndAPlayersDayPastItsBoundAreRefused) {
    // The description alone already has kMaxEventBytes bytes, so the other fields and the JSON
    // around it push the event over the bound.
    const std::string big(kMaxEventBytes, 'x');
    // The size fragments stop after the leading digits 65, which leaves the exact size open. In a
    // batch the message must also give the index of the offending event, here 1.
    struct Case {
        const char* what;
        const char* function;
        nlohmann::json payload;
        const char* errorType;
        const char* fragment;
    } cases[] = {
        {"one large event", "Framework-RecordEvent", Event("player-c", big), "InvalidPayload",
         "the event is 65"},
        {"a large event in a batch",
         kBatch,
         {{"events", {Event("player-c", "E0"), Event("player-c", big)}}},
         "InvalidPayload",
         "events[1] is 65"},
        {"past the day's bound", kBatch, Batch("player-c", 0, 101), "Refused",
         "at most 100 a day are stored"},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(tested.what);
        const auto invocation = backend_->Invoke(tested.function, tested.payload);
        ASSERT_EQ(invocation.status, Backend::Invocation::Status::FunctionError);
        EXPECT_EQ(invocation.errorType, tested.errorType);
        EXPECT_NE(invocation.message.find(tested.fragment), std::string::npos) << invocation.message;
        EXPECT_EQ(invocation.message.find("player-c"), std::string::npos) << "ids are masked";
    }
    // The batch of 101 is refused as a whole; its first 100 events are not stored either.
    EXPECT_TRUE(Stored("player-c").empty());

    // Up to the bound a day is stored; a repeat of a stored send is still answered; the next day
    // counts afresh.
    ASSERT_EQ(Send(Batch("player-c", 0, 60), SendContext("a")).status, Backend::Invocation::Status::Answered);
    // 60 + 40 = 100 fills the day exactly and is still accepted.
    ASSERT_EQ(Send(Batch("player-c", 60, 40), SendContext("b")).status,
              Backend::Invocation::Status::Answered);
    // The day is full by now, so this answer shows that a known send id is recognised before the
    // daily bound can refuse it.
    EXPECT_EQ(Send(Batch("player-c", 0, 60), SendContext("a")).status, Backend::Invocation::Status::Answered);
    EXPECT_EQ(Send(Batch("player-c", 100, 1), SendContext("c")).status,
              Backend::Invocation::Status::FunctionError);
    // Both the daily count and the send ids are kept per player: player-d still has room, and its
    // use of "c" does not block player-c from using it the next day.
    EXPECT_EQ(Send(Batch("player-d", 0, 1), SendContext("c")).status, Backend::Invocation::Status::Answered);
    clock_.Advance(kDayMs);
    EXPECT_EQ(Send(Batch("player-c", 100, 1), SendContext("c")).status,
              Backend::Invocation::Status::Answered);
    // E0 to E100, each once: the repeat of "a" added nothing, and E100 arrived only with the send
    // of the next day.
    EXPECT_EQ(Stored("player-c"), Names(0, 101));
}

// Stored events add up to the player's lifetime stats as the settings count them, once per send.
TEST_P(EventFunctionsTest, StoredEventsAddUpToTheLifetimeStats) {
    // A player without events gets an empty text, not an empty JSON object, so a reader must check
    // for that before parsing.
    EXPECT_EQ(backend_->Invoke("Framework-GetLifetimeStats", {{"UID", "player-a"}}).body["dictionary"], "");
    auto won = Event("player-a", "Tokens_Won");
    won["numberInfo"] = 25;
    auto money = Event("player-a", "Money_Won");
    money["numberInfo"] = 0.5;
    const nlohmann::json batch{
        {"events", {won, money, Event("player-a", "Nothing_Won"), Event("player-a", "Other")}}};
    // The second round repeats the same id and must not count again. The batch gives 25 tokens,
    // 0.5 money, two wins and one loss for Nothing_Won; Other adds nothing.
    for (int send = 0; send < 2; ++send) {
        ASSERT_EQ(Send(batch, SendContext("send-1")).status, Backend::Invocation::Status::Answered);
    }
    // A new id makes the same event count once more: 25 + 25 = 50 tokens and 2 + 1 = 3 wins, with
    // money and losses unchanged.
    ASSERT_EQ(Send({{"events", {won}}}, SendContext("send-2")).status, Backend::Invocation::Status::Answered);
    const auto answer =
        backend_->Invoke("Framework-GetLifetimeStats", {{"gameName", "tarrowin"}, {"UID", "player-a"}});
    ASSERT_EQ(answer.status, Backend::Invocation::Status::Answered);
    // The dictionary is JSON wrapped in a text field, so it takes a second parse.
    const auto stats = nlohmann::json::parse(answer.body["dictionary"].get<std::string>());
    EXPECT_EQ(
        stats,
        (nlohmann::json{
            {"Total_TokensWon", 50.0}, {"Total_MoneyWon", 0.5}, {"Total_Wins", 3.0}, {"Total_Losses", 1.0}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, EventFunctionsTest, TARROWIN_EVERY_STORE);

// Zero, a negative number and a text are refused at load time, and the error must name the key so
// that the faulty entry can be found.
TEST(EventFunctionsSettingsTest, TheDaysBoundHasADefaultAndRefusesNonsense) {
    auto defaults = ServerSettings::FromJson(nlohmann::json::object());
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults->eventsPerPlayerPerDay, 5000);
    for (const nlohmann::json& value : {nlohmann::json(0), nlohmann::json("many"), nlohmann::json(-5)}) {
        SCOPED_TRACE(value.dump());
        auto read = ServerSettings::FromJson({{"server", {{"eventsPerPlayerPerDay", value}}}});
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find("eventsPerPlayerPerDay"), std::string::npos)
            << read.error().message;
    }
}

// An empty header counts as no context and is accepted; whatever else arrives must decode to a
// JSON object within the bound.
TEST(EventFunctionsSettingsTest, TheClientContextIsBase64OfAJsonObject) {
    using platform::text::EncodeBase64;
    // The oversized context has 2719 bytes of JSON, which encode to 907 groups of 4, or 3628
    // characters, above the 3583 allowed. The line break goes in after 8 characters, between two
    // groups, so that it alone spoils an otherwise valid header.
    struct Case {
        const char* what;
        std::string header;
        bool ok;
    } cases[] = {
        {"none", "", true},
        {"an object", EncodeBase64(R"({"custom":{"sendId":"x"}})"), true},
        {"over the service's bound", EncodeBase64("{\"custom\":{\"a\":\"" + std::string(2700, 'a') + "\"}}"),
         false},
        {"not base64", "{\"custom\":{}}", false},
        {"base64 with a line break", EncodeBase64(R"({"custom":{"sendId":"x"}})").insert(8, "\n"), false},
        {"not JSON", EncodeBase64("custom"), false},
        {"a list", EncodeBase64("[1,2]"), false},
        {"invalid UTF-8", EncodeBase64("{\"custom\":{\"sendId\":\"\xFF\"}}"), false},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(tested.what);
        const auto context = lambda::ReadClientContext(tested.header);
        EXPECT_EQ(context.ok(), tested.ok);
        if (!context.ok()) {
            EXPECT_NE(context.error().message.find("Client context must be"), std::string::npos);
        }
    }
}

// Hostile analytics calls over HTTP: each is refused with a clear error, and an ordinary call
// right after it is still answered.
TEST(EventFunctionsHttpTest, BadAnalyticsCallsAreRefusedAndTheServerGoesOn) {
    // The folder and the clock are declared before the server, so they are destroyed after it and
    // outlive its use of them.
    testing::TemporaryFolder folder;
    testing::ManualClock clock;
    auto options =
        testing::TestServerOptions(folder, clock, TestSettings({}, {{"eventsPerPlayerPerDay", 50}}));
    options.devMode = true;
    auto started = DevServer::Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    auto server = std::move(started).value();
    httplib::Client client("127.0.0.1", server->Port());
    client.set_read_timeout(10);

    const std::string path = "/2015-03-31/functions/Framework-RecordEventBatch/invocations";
    const std::string single = "/2015-03-31/functions/Framework-RecordEvent/invocations";
    // The 200 bytes held back leave room for the other fields, which keeps the whole body under 6
    // MB; the refusal then comes from the bound on a single event.
    const std::string huge = Event("player-h", std::string(6 * 1024 * 1024 - 200, 'x')).dump();
    // Two kinds of refusal are told apart by status. A 400 rejects the request for its client
    // context, while an error raised by the function itself comes back as 200 and shows only in a
    // header. The 3584 characters are one more than the bound.
    const struct {
        const char* what;
        std::string path;
        std::string body;
        std::string clientContext;
        int status;
        std::string fragment;
    } cases[] = {
        {"a 6 MB event", single, huge, "", 200, "an event may have at most 65536"},
        {"a day's events at once", path, Batch("player-h", 0, 51).dump(), "", 200, "at most 50 a day"},
        {"a client context that is not base64", path, Batch("player-h", 0, 1).dump(), "%%%%", 400,
         "Client context must be a valid Base64-encoded JSON object"},
        {"a client context over the bound", path, Batch("player-h", 0, 1).dump(), std::string(3584, 'A'), 400,
         "Client context must be at most 3583 bytes"},
        {"a client context that is a list", path, Batch("player-h", 0, 1).dump(),
         platform::text::EncodeBase64("[]"), 400, "Client context must be"},
        {"a send id that is not text", path, Batch("player-h", 0, 1).dump(),
         platform::text::EncodeBase64(R"({"custom":{"sendId":5}})"), 200, "custom.sendId must be text"},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.what);
        httplib::Headers headers;
        // An empty clientContext in the table means that the header is left out, not sent empty.
        if (!tested.clientContext.empty()) {
            headers.emplace(lambda::kClientContextHeader, tested.clientContext);
        }
        auto result = client.Post(tested.path, headers, tested.body, "application/json");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, tested.status);
        EXPECT_NE(result->body.find(tested.fragment), std::string::npos) << result->body.substr(0, 300);
        if (tested.status == 400) {
            EXPECT_EQ(result->get_header_value("x-amzn-ErrorType"), "InvalidRequestContentException");
        } else {
            EXPECT_EQ(result->get_header_value("X-Amz-Function-Error"), "Unhandled");
        }

        // Runs after every case, so a server that a bad call has brought down or left stuck is
        // noticed next to the case that did it.
        auto ordinary =
            client.Post(path,
                        {{lambda::kClientContextHeader,
                          platform::text::EncodeBase64(nlohmann::json(SendContext("same")).dump())}},
                        Batch("player-o", 0, 1).dump(), "application/json");
        ASSERT_TRUE(ordinary) << httplib::to_string(ordinary.error());
        EXPECT_EQ(ordinary->status, 200);
        EXPECT_EQ(ordinary->get_header_value("X-Amz-Function-Error"), "") << ordinary->body;
    }
    // The ordinary call went under one send id each time: stored once.
    auto listed = client.Get("/dev/events?user=player-o");
    ASSERT_TRUE(listed);
    // Six cases sent this call six times under the id "same", yet one event is listed.
    EXPECT_EQ(nlohmann::json::parse(listed->body).size(), 1u);
    listed = client.Get("/dev/events?user=player-h");
    ASSERT_TRUE(listed);
    // None of the refused calls left an event behind, not even the batch of 51 that was only one
    // over the bound.
    EXPECT_EQ(nlohmann::json::parse(listed->body).size(), 0u);
}

}  // namespace
}  // namespace server
