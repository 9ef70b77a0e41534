/*
 * Checks how AWS calls cloud functions: the payload it sends, what it logs, how answers reach
 * callers and how a Facebook login joins or leaves the credentials. A scripted backend stands in
 * for the service; it receives a request during the call itself, while the answer reaches the
 * caller in a later frame. Tests therefore read payloads and qualifiers straight away but run
 * Frames before looking at a completion. The function client is built at the first call and kept,
 * so anything that affects its creation has to be set before then.
 */
#include "backend/AWS.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/MergeObj.h"
#include "account/UserEmailRequest.h"
#include "backend/AWSFixture.h"
#include "backend/EventDataBatch.h"
#include "backend/InitRequest.h"
#include "platform/json/Json.h"

namespace backend {
namespace {

using platform::cloud::ScriptedCloudFunctions;

// Payload and answer records shaped like the game's.
struct JustFbid {
    std::string FBid;
    // Left unset in several tests because the two payload writers treat a missing text
    // differently.
    std::optional<std::string> email;
    TARROWIN_JSON_FIELDS(JustFbid, FBid, email)
};

// Already carries gameName, so AWS has to send it unchanged, neither adding the name again nor
// moving it.
struct NamedPayload {
    std::string gameName = "tarrowin";
    std::string FBid;
    TARROWIN_JSON_FIELDS(NamedPayload, gameName, FBid)
};

// Has no fields, so the added game name has to work without a field or comma before it.
struct Nothing {
    TARROWIN_JSON_FIELDS(Nothing)
};

struct Wallet {
    // A 32-bit integer, which is why the answer "seven" in quotes is refused as the wrong shape.
    int32_t coins = 0;
    std::string note;
    TARROWIN_JSON_FIELDS(Wallet, coins, note)
};

// One completion as a caller sees it.
struct Heard {
    // Counted rather than flagged, so a completion that arrives twice fails as surely as one that
    // never comes.
    int calls = 0;
    std::string error;
    std::optional<Wallet> wallet;

    // The function holds a pointer to this object, so a Heard must stay alive, and in its place,
    // until its answer has arrived.
    AWS::Callback Callback() {
        return [this](const std::string& text) {
            ++calls;
            error = text;
        };
    }
    AWS::TypedCallback<Wallet> Typed() {
        return [this](const std::string& text, std::optional<Wallet> record) {
            ++calls;
            error = text;
            wallet = std::move(record);
        };
    }
};

class AWSTest : public testing::AWSFixture {
  protected:
    // Some frames run before the test body, so each test starts with an AWS object that has
    // already been through its first steps.
    AWSTest() : aws_(CreateAWS()) { Frames(); }

    AWS& aws_;
};

TEST_F(AWSTest, PayloadTextGetsTheGameNameOnce) {
    backend_->Answer("f", "{}");
    aws_.CallLambdaFunctionWithCallback("f", JustFbid{.FBid = "42", .email = std::nullopt});
    aws_.CallLambdaFunctionWithTypedCallback<Wallet>("f", JustFbid{.FBid = "42", .email = std::nullopt});
    aws_.CallLambdaFunctionWithoutCallback("f", NamedPayload{.gameName = "tarrowin", .FBid = "42"});
    aws_.CallLambdaFunctionWithCallback("f", nullptr);
    // A null shared pointer counts as a missing payload, just like nullptr, and still sends the
    // game name.
    aws_.CallLambdaFunctionWithTypedCallback<Wallet>("f", std::shared_ptr<JustFbid>());
    aws_.CallLambdaFunctionWithCallback("f", Nothing{});

    // No frame has run yet: the payloads are complete as soon as the calls return. The game name
    // is appended after the record's own fields.
    EXPECT_EQ(backend_->PayloadsOf("f"), (std::vector<std::string>{
                                             // Compact writer: an unset text is "".
                                             R"({"FBid":"42","email":"","gameName":"tarrowin"})",
                                             // General writer: an unset text is null.
                                             R"({"FBid":"42","email":null,"gameName":"tarrowin"})",
                                             // Already named: sent as it is.
                                             R"({"gameName":"tarrowin","FBid":"42"})",
                                             // Missing payloads, and an empty record.
                                             R"({"gameName":"tarrowin"})",
                                             R"({"gameName":"tarrowin"})",
                                             R"({"gameName":"tarrowin"})",
                                         }));
    EXPECT_TRUE(log_.Contains("!aws - Calling lambda function f"));
    // The id is the player's credential: the log keeps only enough of it to tell players apart.
    EXPECT_TRUE(log_.Contains(R"x(!aws - payload: {"FBid":"…(2)","email":"","gameName":"tarrowin"})x"));
}

// The player's id is the only credential, and the advertising id and the e-mail belong to the
// person: the log keeps none of them whole, wherever a payload or an answer carries them.
TEST_F(AWSTest, LoggedPayloadsAndAnswersHoldNoIdOrAddressInTheClear) {
    const std::string id = "10203040506070809";
    const std::string idfa = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    const std::string email = "jane.doe@example.com";
    // The failing answer repeats the e-mail address, so the log line for errors is tested as well
    // as the ones for payloads.
    backend_->Handle("f", [&](const platform::cloud::CloudInvokeRequest&) {
        return ScriptedCloudFunctions::FunctionError("the account " + email + " is taken");
    });
    aws_.CallLambdaFunctionWithCallback(
        "f", InitRequest{.FBid = id, .IDFA = idfa, .gameName = "tarrowin", .guest = true});
    aws_.CallLambdaFunctionWithCallback(
        "f", account::UserEmailRequest{.FBid = id, .operation = "set", .arg = email});
    aws_.CallLambdaFunctionWithCallback(
        "f", account::MergeObj{.guestID = id, .FBid = id, .isAuthenticatedLogin = true});
    // The ids sit inside a list within the batch and under another name, UID, so masking only
    // top-level FBid members would let them through.
    EventData event;
    event.UID = id;
    event.DBID = "77";
    event.IDFA = idfa;
    aws_.CallLambdaFunctionWithCallback("f", EventDataBatch{.events = {event}});
    Frames(2);
    ASSERT_EQ(backend_->CallCount("f"), 4u);
    // Masking applies to the log alone; the service still has to receive the full id.
    EXPECT_EQ(backend_->PayloadsOf("f")[0].find(id) != std::string::npos, true) << "the wire is unchanged";
    EXPECT_TRUE(log_.Contains("!aws - payload: "));
    EXPECT_TRUE(log_.Contains("!aws - trying to parse error: "));
    // Goes through every logged line, so a message added to AWS later is covered too when one of
    // these calls reaches it.
    for (const auto& text : log_.Texts()) {
        EXPECT_EQ(text.find(id), std::string::npos) << text;
        EXPECT_EQ(text.find(idfa), std::string::npos) << text;
        EXPECT_EQ(text.find(email), std::string::npos) << text;
    }
    // A long id keeps its first two and last two characters and its length: 10203040506070809 has
    // 17 digits and becomes "10…09(17)". The two-character id in the test above shows only its
    // length. An e-mail address keeps the first letter on each side of the @.
    EXPECT_TRUE(log_.Contains(R"x("FBid":"10…09(17)")x"));
    EXPECT_TRUE(log_.Contains(R"("arg":"j…@e…")"));
}

TEST_F(AWSTest, QualifierIsTheOverrideThenTheConfiguredOneThenNone) {
    backend_->Answer("f", "{}");
    struct Case {
        const char* configured;
        const char* override;
        const char* sent;
    };
    const Case cases[] = {
        {"", "", ""},
        {"live", "", "live"},
        {"live", "promo", "promo"},
        {"", "promo", "promo"},
    };
    for (const Case& entry : cases) {
        // The qualifier is shared state read at each call, so changing it takes effect on an AWS
        // object that already exists.
        GameStatusChecker::AwsQualifier = entry.configured;
        aws_.CallLambdaFunctionWithoutCallback("f", nullptr, entry.override);
        aws_.CallLambdaFunctionWithTypedCallback<Wallet>("f", nullptr, {}, entry.override);
        ASSERT_EQ(backend_->Calls().size(), 2u);
        EXPECT_EQ(backend_->Calls()[0].qualifier, entry.sent) << entry.configured << "/" << entry.override;
        EXPECT_EQ(backend_->Calls()[1].qualifier, entry.sent) << entry.configured << "/" << entry.override;
        // Emptied so that indexes 0 and 1 mean this round's two calls in the next round as well.
        backend_->ClearCalls();
    }
    // The plain callback form takes no override.
    GameStatusChecker::AwsQualifier = "dev";
    aws_.CallLambdaFunctionWithCallback("f", nullptr);
    EXPECT_EQ(backend_->Calls().at(0).qualifier, "dev");
}

TEST_F(AWSTest, CallbackHearsTheErrorTextInALaterFrame) {
    struct Case {
        const char* name;
        platform::cloud::CloudInvokeResult answer;
        std::string error;
    };
    // A function's own error reaches the caller as its bare message, while a failure to get an
    // answer is prefixed with "network error: ".
    const Case cases[] = {
        {"plain answer", ScriptedCloudFunctions::Ok(R"({"coins":5})"), ""},
        {"function error", ScriptedCloudFunctions::FunctionError("User not found"), "User not found"},
        // A failure whose message is empty looks like success to a caller of this form.
        {"empty message", ScriptedCloudFunctions::Ok(R"({"errorMessage":""})"), ""},
        {"no answer", ScriptedCloudFunctions::NetworkFailure("connection refused by 127.0.0.1 port 9"),
         "network error: connection refused by 127.0.0.1 port 9"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Replaces the handler of the round before. It refers to the current entry, which is fine
        // because Frames below finishes the call within the same round.
        backend_->Handle("f", [&](const auto&) { return entry.answer; });
        Heard heard;
        aws_.CallLambdaFunctionWithCallback("f", nullptr, heard.Callback());
        // A caller may rely on this: its callback never runs inside the call that it was passed
        // to.
        EXPECT_EQ(heard.calls, 0);
        Frames();
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.error, entry.error);
    }
    // Without a callback the answer is read and dropped.
    aws_.CallLambdaFunctionWithCallback("f", nullptr);
    Frames();
    // Four calls from the table and the one without a callback.
    EXPECT_EQ(backend_->CallCount("f"), 5u);
}

TEST_F(AWSTest, TypedCallbackGetsTheRecordOrTheReason) {
    struct Case {
        const char* name;
        platform::cloud::CloudInvokeResult answer;
        std::string error;
        std::optional<int32_t> coins;
    };
    // The text is searched for the word "errorMessage" before it is read as a record. The
    // "mentioned" case therefore ends with neither a record nor an error text, so a caller has to
    // test the record and not just the text.
    const Case cases[] = {
        {"record", ScriptedCloudFunctions::Ok(R"({"coins":7,"note":"ok"})"), "", 7},
        {"function error", ScriptedCloudFunctions::FunctionError("boom"), "boom", std::nullopt},
        // A valid record that merely mentions the word in a value is a failure all the same.
        {"mentioned", ScriptedCloudFunctions::Ok(R"({"coins":7,"note":"no errorMessage here"})"), "",
         std::nullopt},
        {"wrong shape", ScriptedCloudFunctions::Ok(R"({"coins":"seven"})"),
         "JSON read failed at coins: expected a 32-bit integer, found a string", std::nullopt},
        {"no answer", ScriptedCloudFunctions::NetworkFailure("timed out after 30 s"),
         "network error: timed out after 30 s", std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        backend_->Handle("getWallet", [&](const auto&) { return entry.answer; });
        Heard heard;
        aws_.CallLambdaFunctionWithTypedCallback<Wallet>("getWallet", nullptr, heard.Typed());
        Frames();
        // Stops the test if the answer never came or came twice, as the fields below would then
        // mean little.
        ASSERT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.error, entry.error);
        EXPECT_EQ(heard.wallet.has_value(), entry.coins.has_value());
        // Presence was compared above; this guard only keeps an empty optional from being
        // dereferenced when that comparison failed.
        if (heard.wallet && entry.coins) {
            EXPECT_EQ(heard.wallet->coins, *entry.coins);
        }
    }
}

TEST_F(AWSTest, AnswerHandlingLogsItsSteps) {
    backend_->Answer("ok", R"({"coins":1})");
    backend_->Handle("bad", [](const auto&) { return ScriptedCloudFunctions::FunctionError("nope"); });
    // Both calls are made before any frame runs, so their four request lines come ahead of every
    // line about an answer. No callback is given, yet the answers are still read and logged.
    aws_.CallLambdaFunctionWithTypedCallback<Wallet>("ok", nullptr);
    aws_.CallLambdaFunctionWithTypedCallback<Wallet>("bad", nullptr);
    Frames();

    const std::vector<std::string> expected = {
        "!aws - Calling lambda function ok",
        R"(!aws - payload: {"gameName":"tarrowin"})",
        "!aws - Calling lambda function bad",
        R"(!aws - payload: {"gameName":"tarrowin"})",
        "!aws - parsing response for ok",
        "!aws - parsing response obj... ",
        "!aws - parsed obj",
        R"(!aws - trying to parse error: {"errorMessage":"nope","errorType":"Error"})",
        "!aws - parsed error as: nope",
        "!aws - parsing response for bad",
    };
    // The whole log is compared, so an added, missing or reordered message fails here. Note that
    // "parsing response for" comes before the parsing steps on success but after the error lines
    // on failure.
    EXPECT_EQ(log_.Texts(), expected);
}

TEST_F(AWSTest, FacebookLoginIsAttachedOnceAndDroppedOnLogout) {
    // Set before the login completes, because OnFacebookInitComplete asks this source for the
    // token.
    aws_.sources.facebookToken = [] {
        return std::string("fb-token");
    };
    aws_.OnFacebookInitComplete();
    // Repeated on purpose: the second completion finds the login in place and only logs that.
    aws_.OnFacebookInitComplete();
    EXPECT_EQ(aws_.Credentials()->Logins().at(AWS::kFacebookProvider), "fb-token");
    EXPECT_TRUE(log_.Contains("!aws - Don't have a token saved."));
    EXPECT_TRUE(log_.Contains("!aws - token already saved."));

    // The first call builds the function client, which is what hands the test its
    // credentialsSource_.
    aws_.CallLambdaFunctionWithCallback("f", nullptr);
    // Gives the logout an identity to drop; otherwise the checks for its absence below would prove
    // nothing.
    aws_.Credentials()->SetIdentityId("eu-west-2:identity");
    ASSERT_TRUE(credentialsSource_);
    // The client holds a function that returns the current credentials, not the credentials
    // themselves. That is how a logout can replace them without a new client.
    EXPECT_EQ(credentialsSource_(), aws_.Credentials());

    aws_.OnFacebookLogout();
    EXPECT_TRUE(log_.Contains("!aws - FB logout done."));
    // The function client stays; the credentials it reaches are fresh, with no login and no identity,
    // in memory or in the store.
    auto fresh = credentialsSource_();
    EXPECT_TRUE(fresh->Logins().empty());
    EXPECT_EQ(fresh->IdentityId(), std::nullopt);
    EXPECT_FALSE(preferences_.HasKey(platform::cloud::CloudCredentials::IdentityStoreKey("eu-west-2:pool")));
    aws_.CallLambdaFunctionWithCallback("f", nullptr);
    // Two calls with a logout between them, and still one client.
    EXPECT_EQ(clientsBuilt_, 1);
    EXPECT_EQ(builtForRegion_, "eu-west-2");
}

TEST_F(AWSTest, GuestOrAppleSignInNeverAttachesAFacebookLogin) {
    // The token source still offers a token, so it is this answer alone that must keep the login
    // from being attached.
    aws_.sources.signedInAsGuestOrApple = [] {
        return true;
    };
    aws_.sources.facebookToken = [] {
        return std::string("stale-token");
    };
    aws_.OnFacebookInitComplete();
    EXPECT_TRUE(aws_.Credentials()->Logins().empty());
    // Neither of the token messages may appear, so the sign-in check has to come before the saved
    // token is looked at.
    EXPECT_FALSE(log_.Contains("token"));
}

// A call the service throttled goes again after waits that double; a caller hears only the answer
// that came through, or the last refusal once the tries are spent. Other failures are not retried.
TEST_F(AWSTest, ThrottledCallsGoAgainWithBackoff) {
    const std::string throttled =
        "network error: HTTP 429 Too Many Requests: TooManyRequestsException: Rate Exceeded.";
    // Two refusals and then an answer, so the third try is the one that gets through.
    int refusalsLeft = 2;
    backend_->Handle("busy", [&](const platform::cloud::CloudInvokeRequest&) {
        if (refusalsLeft > 0) {
            --refusalsLeft;
            return platform::cloud::CloudInvokeResult(platform::Error{throttled});
        }
        return ScriptedCloudFunctions::Ok(R"({"coins":7,"note":""})");
    });
    Heard heard;
    aws_.CallLambdaFunctionWithTypedCallback<Wallet>("busy", JustFbid{.FBid = "42", .email = std::nullopt},
                                                     heard.Typed());
    Frames(30);  // half a second: the first try was refused, the second waits for its second
    EXPECT_EQ(backend_->CallCount("busy"), 1u);
    EXPECT_EQ(heard.calls, 0);
    // With the half second above, 4.5 s have passed, which is more than the 3 s of waiting before
    // the third try.
    Frames(60 * 4);  // 1 s, then 2 s more
    EXPECT_EQ(backend_->CallCount("busy"), 3u);
    ASSERT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.error, "");
    ASSERT_TRUE(heard.wallet);
    EXPECT_EQ(heard.wallet->coins, 7);
    // Every try carried the same payload.
    const auto payloads = backend_->PayloadsOf("busy");
    EXPECT_EQ(payloads.front(), payloads.back());

    backend_->Handle("always", [&](const platform::cloud::CloudInvokeRequest&) {
        return platform::cloud::CloudInvokeResult(platform::Error{throttled});
    });
    Heard spent;
    aws_.CallLambdaFunctionWithCallback("always", JustFbid{.FBid = "42", .email = std::nullopt},
                                        spent.Callback());
    // 40 s has to cover all the waits. Doubling from 1 s, five retries take 1 + 2 + 4 + 8 + 16 =
    // 31 s; a sixth would bring that to 63 s, so raising kThrottledRetries that far means running
    // more frames here.
    Frames(60 * 40);
    // The first try is not a retry, hence the one added to the constant.
    EXPECT_EQ(backend_->CallCount("always"), 1u + AWS::kThrottledRetries);
    ASSERT_EQ(spent.calls, 1);
    // The last refusal arrives as it was sent, with no word about the number of tries.
    EXPECT_EQ(spent.error, throttled);

    backend_->Answer("down", "{}");
    backend_->SetDown(true);
    Heard down;
    aws_.CallLambdaFunctionWithCallback("down", JustFbid{.FBid = "42", .email = std::nullopt},
                                        down.Callback());
    // Ten seconds is well past the first wait of 1 s, so a retry would have shown up in the count
    // by now.
    Frames(60 * 10);
    EXPECT_EQ(backend_->CallCount("down"), 1u);
    EXPECT_EQ(down.calls, 1);
}

TEST_F(AWSTest, WithoutAFunctionClientTheCallerStillHearsBack) {
    // Removed before the first call, because a client that had already been built would go on
    // being used.
    aws_.lambdaClientFactory = nullptr;
    Heard heard;
    aws_.CallLambdaFunctionWithCallback("f", nullptr, heard.Callback());
    // Even a failure known at once is reported in a later frame, so callers see the same order of
    // events as with a real answer.
    EXPECT_EQ(heard.calls, 0);
    Frames();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.error, "network error: no cloud function client is set");
}

}  // namespace
}  // namespace backend
