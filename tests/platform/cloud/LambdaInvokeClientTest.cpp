#include "platform/cloud/LambdaInvokeClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/cloud/LambdaTestServer.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/QueuePumping.h"
#include "platform/net/RefusingPort.h"
#include "platform/text/Base64.h"

namespace platform::cloud {
namespace {

using net::testing::DrainUntil;
using testing::LambdaTestServer;

LambdaTestServer::Canned Reply(int status, std::string body, httplib::Headers headers = {}) {
    LambdaTestServer::Canned canned;
    canned.status = status;
    canned.body = std::move(body);
    canned.headers = std::move(headers);
    return canned;
}

// Collects what one call delivers. Completion() captures `this`, so the Outcome must stay where it
// is and outlive any completion that can still run.
struct Outcome {
    std::optional<CloudInvokeResult> result;
    // Counted apart from `result`, because a second answer would overwrite the first and leave no
    // trace there.
    int calls = 0;

    CloudInvokeCompletion Completion() {
        return [this](CloudInvokeResult answer) {
            ++calls;
            result = std::move(answer);
        };
    }
};

class LambdaInvokeClientTest : public ::testing::Test {
  protected:
    // Endpoint, signer and timeout vary, so each test builds its own client over the shared HTTP
    // client and queue. The tests that are not about signing leave the signer null, and their
    // calls have to go through without one.
    std::unique_ptr<LambdaInvokeClient> ClientFor(
        std::string endpoint, std::shared_ptr<RequestSigner> signer = nullptr,
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return std::make_unique<LambdaInvokeClient>(http_, queue_, std::move(endpoint), std::move(signer),
                                                    timeout);
    }

    // Use as ASSERT_TRUE(Invoke(...)), so that a missing answer stops the test before it is read.
    [[nodiscard]] bool Invoke(CloudFunctionClient& client, CloudInvokeRequest request, Outcome& outcome) {
        client.Invoke(std::move(request), outcome.Completion());
        // Never inside the call.
        EXPECT_EQ(outcome.calls, 0);
        // The completion runs on this thread while the queue is drained, so Outcome needs no lock.
        // False means that no answer came.
        return DrainUntil(queue_, [&] { return outcome.calls > 0; });
    }

    // Declared first, so the queue and the server outlive the HTTP client.
    MainThreadQueue queue_;
    LambdaTestServer server_;
    net::CurlHttpClient http_{queue_};
};

TEST_F(LambdaInvokeClientTest, RequestCarriesTheInvokeProtocol) {
    server_.Script("Korvane-dev-getState", Reply(200, R"({"ok":true})"));
    server_.Script("my-function:prod", Reply(200, "null"));
    auto client = ClientFor(server_.Endpoint() + "/");

    Outcome qualified;
    ASSERT_TRUE(Invoke(*client, {"Korvane-dev-getState", R"({"FBid":"7","gameName":"tarrowin"})", "$LATEST"},
                       qualified));
    Outcome aliased;
    ASSERT_TRUE(Invoke(*client, {"my-function:prod", "{}", "", R"({"custom":{"sendId":"s-1"}})"}, aliased));

    const auto received = server_.ReceivedRequests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target,
              "/2015-03-31/functions/Korvane-dev-getState/invocations?Qualifier=%24LATEST");
    EXPECT_EQ(received[0].headers.find("X-Amz-Invocation-Type")->second, "RequestResponse");
    EXPECT_EQ(received[0].headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(received[0].body, R"({"FBid":"7","gameName":"tarrowin"})");
    // The name stays one path segment, and no qualifier means no query at all.
    EXPECT_EQ(received[1].target, "/2015-03-31/functions/my-function%3Aprod/invocations");
    // A client context travels base64-encoded in its header; none, no header.
    EXPECT_EQ(received[0].headers.count("X-Amz-Client-Context"), 0u);
    ASSERT_EQ(received[1].headers.count("X-Amz-Client-Context"), 1u);
    EXPECT_EQ(text::DecodeBase64(received[1].headers.find("X-Amz-Client-Context")->second),
              R"({"custom":{"sendId":"s-1"}})");

    ASSERT_TRUE(qualified.result->ok());
    EXPECT_EQ(qualified.result->value().payload, R"({"ok":true})");
    EXPECT_EQ(qualified.result->value().functionError, "");
}

TEST_F(LambdaInvokeClientTest, ResponsesBecomeAnswersOrNetworkErrors) {
    struct Case {
        const char* function;
        LambdaTestServer::Canned canned;
        // Empty when the caller gets the payload.
        std::string error;
        // Compared only when `error` is empty, as is `functionError`; the failing cases leave both
        // blank.
        std::string payload;
        std::string functionError;
    };
    // An error text is built as status and reason, then kind, then message, and a part that is
    // absent takes its colon with it: the empty 202 ends at `Accepted`. In the `latin1` case the
    // byte E9 would open a three-byte UTF-8 sequence, but a quote follows, so EF BF BD, the
    // encoding of U+FFFD, replaces that one byte and the quote survives.
    const std::vector<Case> cases = {
        // A function that failed still answers 200: its error object is the payload.
        {"unhandled",
         Reply(200, R"({"errorMessage":"boom","errorType":"Exception"})",
               {{"X-Amz-Function-Error", "Unhandled"}}),
         "", R"({"errorMessage":"boom","errorType":"Exception"})", "Unhandled"},
        // Bytes that are not UTF-8 are replaced, the rest kept.
        {"latin1", Reply(200, "{\"name\":\"caf\xE9\"}"), "", "{\"name\":\"caf\xEF\xBF\xBD\"}", ""},
        // The service's error kind from the header (without its trailing address) and either spelling
        // of the message.
        {"missing",
         Reply(404, R"({"Message":"Function not found: missing","Type":"User"})",
               {{"x-amzn-ErrorType", "ResourceNotFoundException:http://internal.amazon.com/"}}),
         "network error: HTTP 404 Not Found: ResourceNotFoundException: Function not found: missing", "", ""},
        {"throttled",
         Reply(429, R"({"message":"Rate exceeded","Reason":"ConcurrentInvocationLimitExceeded"})",
               {{"x-amzn-ErrorType", "TooManyRequestsException"}, {"Retry-After", "1"}}),
         "network error: HTTP 429 Too Many Requests: TooManyRequestsException: Rate exceeded", "", ""},
        // The kind only in the body, behind a namespace.
        {"broken", Reply(500, R"({"__type":"com.amazon.coral#ServiceException","message":"internal"})"),
         "network error: HTTP 500 Internal Server Error: ServiceException: internal", "", ""},
        // Not the service speaking: a little of what was said.
        {"proxied", Reply(502, "<html>Bad Gateway</html>"),
         "network error: HTTP 502 Bad Gateway: <html>Bad Gateway</html>", "", ""},
        // A success status that is not a function's answer carries no payload.
        {"queued", Reply(202, ""), "network error: HTTP 202 Accepted", "", ""},
    };
    // The function name selects the reply, so each case needs a name of its own.
    for (const Case& entry : cases) {
        server_.Script(entry.function, entry.canned);
    }
    auto client = ClientFor(server_.Endpoint());
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.function);
        Outcome outcome;
        ASSERT_TRUE(Invoke(*client, {entry.function, "{}", ""}, outcome));
        EXPECT_EQ(outcome.calls, 1);
        if (entry.error.empty()) {
            // Stops the test before the value of a failed result is read.
            ASSERT_TRUE(outcome.result->ok()) << outcome.result->error().message;
            EXPECT_EQ(outcome.result->value().payload, entry.payload);
            EXPECT_EQ(outcome.result->value().functionError, entry.functionError);
        } else {
            ASSERT_FALSE(outcome.result->ok());
            EXPECT_EQ(outcome.result->error().message, entry.error);
        }
    }
}

TEST_F(LambdaInvokeClientTest, NoAnswerIsANetworkErrorNamingTheCause) {
    net::testing::RefusingPort refusing;
    // The port is known only at run time, so it is formatted into both the endpoint and the
    // expected message.
    auto refused = ClientFor(fmt::format("http://127.0.0.1:{}", refusing.Port()));
    Outcome down;
    ASSERT_TRUE(Invoke(*refused, {"Framework-RecordEventBatch", "{}", ""}, down));
    ASSERT_FALSE(down.result->ok());
    EXPECT_EQ(down.result->error().message,
              fmt::format("network error: connection refused by 127.0.0.1 port {}", refusing.Port()));

    LambdaTestServer::Canned held = Reply(200, "{}");
    // The server sits on this reply until ReleaseHeld(), so the 200 ms limit runs out first
    // however fast the machine is. The message gives that limit in seconds, as 0.2.
    held.hold = true;
    server_.Script("slow", held);
    auto impatient = ClientFor(server_.Endpoint(), nullptr, std::chrono::milliseconds(200));
    Outcome late;
    ASSERT_TRUE(Invoke(*impatient, {"slow", "{}", ""}, late));
    ASSERT_FALSE(late.result->ok());
    EXPECT_EQ(late.result->error().message, "network error: timed out after 0.2 s");
    // Lets the server finish the request it still holds before the fixture is torn down.
    server_.ReleaseHeld();
}

// A signer that fails, or adds its header, as a credential-fetching signer would.
class TestSigner final : public RequestSigner {
  public:
    explicit TestSigner(bool fail) : fail_(fail) {}
    void Sign(net::HttpRequest request, Done done) override {
        if (fail_) {
            // `done` is called from inside Sign(), yet Invoke() in the fixture expects no
            // completion before the client's call returns. The client therefore has to put the
            // failure off until the queue is drained.
            done(Error{"no credentials"});
            return;
        }
        // The request was passed by value, so the header goes on this copy, which is then handed
        // on as the one to send.
        request.headers.Set("Authorization", "signed");
        done(std::move(request));
    }

  private:
    bool fail_;
};

TEST_F(LambdaInvokeClientTest, SignerIsAppliedAndItsFailureReachesTheCallerLater) {
    server_.Script("f", Reply(200, "{}"));
    auto signing = ClientFor(server_.Endpoint(), std::make_shared<TestSigner>(false));
    Outcome signedOutcome;
    ASSERT_TRUE(Invoke(*signing, {"f", "{}", ""}, signedOutcome));
    EXPECT_EQ(server_.ReceivedRequests().at(0).headers.find("Authorization")->second, "signed");

    auto failing = ClientFor(server_.Endpoint(), std::make_shared<TestSigner>(true));
    Outcome unsignedOutcome;
    ASSERT_TRUE(Invoke(*failing, {"f", "{}", ""}, unsignedOutcome));
    ASSERT_FALSE(unsignedOutcome.result->ok());
    EXPECT_EQ(unsignedOutcome.result->error().message,
              "network error: could not sign the request: no credentials");
    // Still the one request of the signing client: a request that could not be signed is not sent.
    EXPECT_EQ(server_.ReceivedRequests().size(), 1u);
}

TEST_F(LambdaInvokeClientTest, AnswersForADestroyedClientAreDropped) {
    server_.Script("f", Reply(200, "{}"));
    auto client = ClientFor(server_.Endpoint());
    Outcome outcome;
    // Called directly, because the fixture's Invoke() would wait for the answer, and here the
    // client has to go while the request is under way.
    client->Invoke({"f", "{}", ""}, outcome.Completion());
    client.reset();
    // The answer still comes back over HTTP; nothing is there to hear it.
    ASSERT_TRUE(net::testing::WaitUntilPosted(queue_));
    // Waiting for the post and then draining gives the late answer its chance to run; without both
    // steps a count of zero would prove nothing.
    queue_.Drain();
    EXPECT_EQ(outcome.calls, 0);
}

TEST(LambdaInvokeUrlTest, NameAndQualifierAreEncodedAsOneComponentEach) {
    struct Case {
        const char* name;
        const char* qualifier;
        const char* url;
    };
    // Encoding works on bytes, so the two bytes C3 A9 become `%C3%A9`. Letters, digits and `-`,
    // `_`, `.`, `~` stay as they are. A slash turns into `%2F`, which keeps the name from adding a
    // path segment, and a space into `%20`, not a plus sign. An empty qualifier leaves out the
    // question mark too.
    const Case cases[] = {
        {"plain-name_1.x~", "", "http://h/2015-03-31/functions/plain-name_1.x~/invocations"},
        {"arn:aws:lambda:eu-west-2:123456789012:function:f", "7",
         "http://h/2015-03-31/functions/arn%3Aaws%3Alambda%3Aeu-west-2%3A123456789012%3Afunction%3Af/"
         "invocations?Qualifier=7"},
        {"a/b c", "live alias", "http://h/2015-03-31/functions/a%2Fb%20c/invocations?Qualifier=live%20alias"},
        {"caf\xC3\xA9", "$LATEST", "http://h/2015-03-31/functions/caf%C3%A9/invocations?Qualifier=%24LATEST"},
    };
    for (const Case& entry : cases) {
        // The URL is built by a static function, so these cases need no server, queue or client.
        EXPECT_EQ(LambdaInvokeClient::InvocationUrl("http://h", entry.name, entry.qualifier), entry.url);
    }
}

}  // namespace
}  // namespace platform::cloud
