/*
 * Runs the libcurl client against a loopback server and checks what the game would see of each
 * request. A test sends through the fixture, which keeps an outcome and a handle per request; the
 * client works on its own thread and posts completions to the queue, and they run when the test
 * drains it. Held requests on the server fix the order of events, so cancelling, time limits and
 * destruction can be tested at a known moment. Two tests swap in a client whose library loading is
 * held back until they release it.
 */
#include "platform/net/CurlHttpClient.h"

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpTestServer.h"
#include "platform/net/QueuePumping.h"
#include "platform/net/RefusingPort.h"

namespace platform::net {
namespace {

using testing::DrainUntil;
using testing::HttpTestServer;
using testing::RefusingPort;
using testing::WaitUntilPosted;

// One request's outcome as the game would see it.
struct Outcome {
    // Empty until the completion has run, so a test has to await the outcome before it
    // dereferences this.
    std::optional<HttpResponse> response;
    int calls = 0;
    std::thread::id thread;

    // The returned function keeps a pointer to this outcome, which therefore has to stay at the
    // same address for as long as the completion can still run.
    HttpCompletion Completion() {
        return [this](HttpResponse answer) {
            ++calls;
            thread = std::this_thread::get_id();
            response = std::move(answer);
        };
    }
    bool Done() const { return calls > 0; }
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // A client whose library loading waits until Release(), then gives what `load` gives, so that
    // requests are sent while it is still loading. Release before anything can fail the test: the
    // client's destructor waits for the loading to end.
    void UseGatedLoader(CurlHttpClient::Loader load) {
        // Replaces the fixture's default client. A shared future can be copied along with the
        // lambda and waited on through a const object, neither of which a plain future allows.
        client_ = std::make_unique<CurlHttpClient>(
            queue_, [gate = gate_.get_future().share(), load = std::move(load)] {
                gate.wait();
                return load();
            });
    }
    // May be called once per test, since a promise throws when its value is set a second time.
    void Release() { gate_.set_value(); }

    // The outcome lives on the heap, so the reference returned here stays valid when a later Send
    // makes the vector grow. The handle is stored in the same call, which is why handles_.back()
    // belongs to the request sent last.
    Outcome& Send(HttpRequest request) {
        outcomes_.push_back(std::make_unique<Outcome>());
        Outcome& outcome = *outcomes_.back();
        handles_.push_back(client_->Send(std::move(request), outcome.Completion()));
        return outcome;
    }

    // Use as ASSERT_TRUE(Await(outcome)), so that a missing answer stops the test before it is read.
    [[nodiscard]] bool Await(const Outcome& outcome) {
        return DrainUntil(queue_, [&] { return outcome.Done(); });
    }

    // Declared before the client, so the server outlives it; the queue outlives both.
    MainThreadQueue queue_;
    HttpTestServer server_;
    std::unique_ptr<CurlHttpClient> client_ = std::make_unique<CurlHttpClient>(queue_);
    std::vector<std::unique_ptr<Outcome>> outcomes_;
    std::vector<HttpRequestHandle> handles_;
    std::promise<void> gate_;
};

TEST_F(CurlHttpClientTest, GetReturnsTextStatusAndHeadersOnTheMainThread) {
    Outcome& outcome = Send(HttpRequest::Get(server_.Url("/text")));

    // Nothing runs until the frame loop drains the queue, however fast the answer is.
    ASSERT_TRUE(WaitUntilPosted(queue_));
    EXPECT_FALSE(outcome.Done());
    // Still in flight for the frame loop's pacing until the completion has run.
    EXPECT_EQ(client_->RequestsInFlight(), 1U);
    ASSERT_TRUE(Await(outcome));
    EXPECT_EQ(client_->RequestsInFlight(), 0U);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    const HttpResponse& response = *outcome.response;
    EXPECT_TRUE(response.Succeeded()) << response.ErrorText();
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.reason, "OK");
    EXPECT_EQ(response.body, HttpTestServer::kText);
    EXPECT_EQ(response.headers.Get("x-test"), "yes");
    EXPECT_EQ(response.ErrorText(), "");
}

TEST_F(CurlHttpClientTest, BinaryAnswerArrivesByteForByte) {
    Outcome& outcome = Send(HttpRequest::Get(server_.Url("/bytes")));
    ASSERT_TRUE(Await(outcome));
    EXPECT_EQ(outcome.response->body, HttpTestServer::kBytes);
    EXPECT_EQ(outcome.response->headers.Get("Content-Type"), "image/png");
}

TEST_F(CurlHttpClientTest, AnswerLongerThanTheRequestTakesFailsAndSaysSo) {
    HttpRequest bounded = HttpRequest::Get(server_.Url("/bytes"));
    // The limit is inclusive: a body of exactly maxBodyBytes is taken and one byte more is
    // refused. The error names the limit of 17, which is one less than the 18 bytes the server
    // sends.
    bounded.maxBodyBytes = HttpTestServer::kBytes.size() - 1;
    Outcome& refused = Send(bounded);
    bounded.maxBodyBytes = HttpTestServer::kBytes.size();
    Outcome& taken = Send(bounded);
    ASSERT_TRUE(Await(refused));
    ASSERT_TRUE(Await(taken));
    EXPECT_EQ(refused.response->transportError, "the answer is larger than 17 bytes");
    EXPECT_EQ(taken.response->body, HttpTestServer::kBytes);
}

TEST_F(CurlHttpClientTest, PostDeliversBodyAndHeaders) {
    // The explicit length of 16 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end after its first 11 characters.
    const std::string body = std::string("{\"FBid\":\"12\0ab\"}", 16);
    HttpRequest request = HttpRequest::Post(server_.Url("/echo"), body, "application/json");
    request.headers.Add("X-Custom", "custom value");
    Outcome& outcome = Send(std::move(request));
    ASSERT_TRUE(Await(outcome));

    const std::vector<HttpTestServer::Received> received = server_.ReceivedRequests();
    // Stops the test here if nothing arrived, because the checks below read received[0].
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, body);
    EXPECT_EQ(received[0].headers.find("X-Custom")->second, "custom value");
    EXPECT_EQ(received[0].headers.find("Content-Type")->second, "application/json");
    // The upload is sent at once rather than after a "100 Continue" round trip.
    EXPECT_EQ(received[0].headers.count("Expect"), 0u);

    EXPECT_EQ(outcome.response->statusCode, 201);
    EXPECT_EQ(outcome.response->body, body);
    EXPECT_EQ(outcome.response->headers.Get("X-Echo-Custom"), "custom value");
}

TEST_F(CurlHttpClientTest, StatusCodesPassThroughAsAnswers) {
    struct Case {
        int status;
        bool succeeded;
        std::string errorText;
    };
    // An error status is still an answer: Answered() holds for each of these, and Succeeded() and
    // the error text tell a 404 from a 200.
    const std::vector<Case> cases = {
        {200, true, ""},
        {204, true, ""},
        {404, false, "HTTP 404 Not Found"},
        {500, false, "HTTP 500 Internal Server Error"},
        {503, false, "HTTP 503 Service Unavailable"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.status);
        Outcome& outcome = Send(HttpRequest::Get(server_.Url("/status/" + std::to_string(expected.status))));
        ASSERT_TRUE(Await(outcome));
        const HttpResponse& response = *outcome.response;
        EXPECT_TRUE(response.Answered());
        EXPECT_EQ(response.statusCode, expected.status);
        EXPECT_EQ(response.Succeeded(), expected.succeeded);
        EXPECT_EQ(response.ErrorText(), expected.errorText);
    }
}

TEST_F(CurlHttpClientTest, TransportFailuresNameTheirCause) {
    RefusingPort refusing;
    // All three requests are sent before the first is awaited, so the failures also have to stay
    // apart while they are in flight together.
    Outcome& refused = Send(HttpRequest::Get(fmt::format("http://127.0.0.1:{}/", refusing.Port())));

    HttpRequest slow = HttpRequest::Get(server_.Url("/hold"));
    slow.timeout = std::chrono::milliseconds(200);
    Outcome& timedOut = Send(std::move(slow));

    Outcome& unsupported = Send(HttpRequest::Get("ftp://127.0.0.1/file"));

    for (Outcome* outcome : {&refused, &timedOut, &unsupported}) {
        ASSERT_TRUE(Await(*outcome));
        EXPECT_FALSE(outcome->response->Answered());
        EXPECT_EQ(outcome->response->statusCode, 0);
        // Without an answer there is no status to describe, so ErrorText() has to give the
        // transport error unchanged.
        EXPECT_EQ(outcome->response->ErrorText(), outcome->response->transportError);
    }
    EXPECT_EQ(refused.response->transportError,
              fmt::format("connection refused by 127.0.0.1 port {}", refusing.Port()));
    EXPECT_EQ(timedOut.response->transportError, "timed out after 0.2 s");
    // Looks only for the scheme, so the test does not depend on the rest of the wording.
    EXPECT_NE(unsupported.response->transportError.find("ftp"), std::string::npos)
        << unsupported.response->transportError;
}

TEST_F(CurlHttpClientTest, ManyTransfersRunSideBySideAndEachCompletesOnce) {
    // Held requests show that one slow answer does not hold up the others on the worker.
    Outcome& held = Send(HttpRequest::Get(server_.Url("/hold")));
    // Makes sure the slow request has reached the server before the quick ones are sent, otherwise
    // they might finish without ever having run beside it.
    ASSERT_TRUE(server_.WaitForHeld(1));
    std::vector<Outcome*> quick;
    for (int index = 0; index < 20; ++index) {
        quick.push_back(&Send(HttpRequest::Get(server_.Url("/text"))));
    }
    ASSERT_TRUE(DrainUntil(queue_, [&] {
        return std::all_of(quick.begin(), quick.end(),
                           [](const Outcome* outcome) { return outcome->Done(); });
    }));
    EXPECT_FALSE(held.Done());
    server_.ReleaseHeld();
    ASSERT_TRUE(Await(held));
    EXPECT_EQ(held.response->body, "released");
    // One more drain gives a repeated completion the chance to run before the calls are counted.
    queue_.Drain();
    for (const auto& outcome : outcomes_) {
        EXPECT_EQ(outcome->calls, 1);
    }
}

TEST_F(CurlHttpClientTest, RequestWaitingForAFreeConnectionStillTimesOut) {
    // Every connection the client allows to one host is held by the server.
    for (long index = 0; index < CurlHttpClient::kConnectionsPerHost; ++index) {
        Send(HttpRequest::Get(server_.Url("/hold")));
    }
    // From here on no connection is free, so the next request can only wait inside the client.
    ASSERT_TRUE(server_.WaitForHeld(static_cast<int>(CurlHttpClient::kConnectionsPerHost)));
    HttpRequest waiting = HttpRequest::Get(server_.Url("/text"));
    waiting.timeout = std::chrono::milliseconds(200);
    Outcome& outcome = Send(std::move(waiting));
    ASSERT_TRUE(Await(outcome));
    EXPECT_EQ(outcome.response->transportError, "timed out after 0.2 s");
    // The count equals the held requests alone, which shows that /text timed out without reaching
    // the server.
    EXPECT_EQ(server_.ReceivedRequests().size(), static_cast<size_t>(CurlHttpClient::kConnectionsPerHost));
}

TEST_F(CurlHttpClientTest, CancelledRequestNeverCallsBack) {
    // In flight: the transfer is abandoned while the server still holds it.
    Outcome& inFlight = Send(HttpRequest::Get(server_.Url("/hold")));
    // Without this wait the cancel could come before the transfer had started, which is the third
    // case below.
    ASSERT_TRUE(server_.WaitForHeld(1));
    handles_.back().Cancel();

    // Answered and queued, but not yet delivered.
    Outcome& queued = Send(HttpRequest::Get(server_.Url("/text")));
    // The other request is still held by the server, so whatever has been posted is the answer to
    // this one. Draining here would deliver it and spoil the case.
    ASSERT_TRUE(WaitUntilPosted(queue_));
    handles_.back().Cancel();

    // Cancelled at once, before the worker took it.
    Outcome& immediately = Send(HttpRequest::Get(server_.Url("/text")));
    handles_.back().Cancel();

    server_.ReleaseHeld();
    Outcome& later = Send(HttpRequest::Get(server_.Url("/text")));
    ASSERT_TRUE(Await(later));
    // Once the /hold handler has returned, its answer is no longer held back by the server. The
    // drain after it would run a completion that had wrongly survived the cancel.
    ASSERT_TRUE(DrainUntil(queue_, [&] { return server_.HeldFinished() == 1; }));
    queue_.Drain();

    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    EXPECT_EQ(immediately.calls, 0);

    // Cancelling again, after completion or on an empty handle changes nothing.
    handles_.back().Cancel();
    handles_.front().Cancel();
    HttpRequestHandle().Cancel();
    EXPECT_EQ(later.calls, 1);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientAbandonsTransfersInFlight) {
    for (int index = 0; index < 3; ++index) {
        Send(HttpRequest::Get(server_.Url("/hold")));
    }
    // The three transfers must be at the server before the client goes, or the test would only
    // cover requests that had not started.
    ASSERT_TRUE(server_.WaitForHeld(3));
    Outcome& answered = Send(HttpRequest::Get(server_.Url("/text")));
    // Only /text can have been answered, so its completion now sits in the queue, undelivered,
    // when the client is destroyed.
    ASSERT_TRUE(WaitUntilPosted(queue_));

    client_.reset();
    // The destructor returned while the server still holds every request: it waited for no answer.
    EXPECT_EQ(server_.HeldFinished(), 0);

    server_.ReleaseHeld();
    // The completion posted before the destruction is still to be passed over here: dropping the
    // client has to silence queued answers as well as running transfers.
    queue_.Drain();
    for (const auto& outcome : outcomes_) {
        EXPECT_EQ(outcome->calls, 0);
    }
    EXPECT_FALSE(answered.Done());
    // Handles outlive the client harmlessly.
    for (HttpRequestHandle& handle : handles_) {
        handle.Cancel();
    }
}

TEST_F(CurlHttpClientTest, CompletionMaySendAgainOrDestroyTheClient) {
    Outcome second;
    bool firstCalled = false;
    // Calls the client directly because the completion needs a body of its own. It runs inside
    // Drain() on this thread, so it may touch the client and the handles without a lock.
    handles_.push_back(client_->Send(HttpRequest::Get(server_.Url("/text")), [&](HttpResponse) {
        firstCalled = true;
        handles_.push_back(client_->Send(HttpRequest::Get(server_.Url("/bytes")), second.Completion()));
    }));
    ASSERT_TRUE(DrainUntil(queue_, [&] { return second.Done(); }));
    EXPECT_TRUE(firstCalled);
    EXPECT_EQ(second.response->body, HttpTestServer::kBytes);

    // Leaves a transfer in flight, so that the client destroyed by the completion below still has
    // work to abandon.
    Outcome& last = Send(HttpRequest::Get(server_.Url("/hold")));
    ASSERT_TRUE(server_.WaitForHeld(1));
    bool destroyed = false;
    handles_.push_back(client_->Send(HttpRequest::Get(server_.Url("/text")), [&](HttpResponse) {
        // The destructor runs inside one of the client's own completions, while the queue is being
        // drained.
        client_.reset();
        destroyed = true;
    }));
    ASSERT_TRUE(DrainUntil(queue_, [&] { return destroyed; }));
    server_.ReleaseHeld();
    queue_.Drain();
    EXPECT_FALSE(last.Done());
}

TEST_F(CurlHttpClientTest, RequestsSentWhileTheLibraryLoadsStartOnceItIsReady) {
    // Uses the real library, only later: both requests are sent and one is cancelled while the
    // gate is still shut.
    UseGatedLoader(&CurlLibrary::Shared);
    Outcome& held = Send(HttpRequest::Get(server_.Url("/text")));
    Outcome& cancelled = Send(HttpRequest::Get(server_.Url("/bytes")));
    handles_.back().Cancel();
    Release();

    ASSERT_TRUE(Await(held));
    EXPECT_TRUE(held.response->Succeeded()) << held.response->ErrorText();
    EXPECT_EQ(held.response->body, HttpTestServer::kText);
    // A cancel made during loading has to hold afterwards too, so this gives the second request a
    // last chance to call back wrongly.
    queue_.Drain();
    EXPECT_FALSE(cancelled.Done());
}

TEST_F(CurlHttpClientTest, MissingLibraryFailsEveryRequestWithTheReason) {
    static constexpr std::string_view kReason = "cannot load libcurl.so.4: cannot open shared object file";
    // Set up before the client is replaced, so that the message about the failed loading is
    // captured.
    log::Capture log;
    UseGatedLoader([]() -> Result<const CurlLibrary*> { return Error{std::string(kReason)}; });
    Outcome& held = Send(HttpRequest::Get(server_.Url("/text")));
    Release();
    ASSERT_TRUE(Await(held));
    // Sent after the loading has failed, and expected to fail in the same way as the request that
    // waited through it.
    Outcome& later = Send(HttpRequest::Post(server_.Url("/echo"), "{}", "application/json"));
    ASSERT_TRUE(Await(later));

    struct Case {
        const Outcome* outcome;
        std::string url;
    };
    for (const Case& expected : {Case{&held, server_.Url("/text")}, Case{&later, server_.Url("/echo")}}) {
        const HttpResponse& response = *expected.outcome->response;
        EXPECT_FALSE(response.Answered());
        EXPECT_EQ(response.transportError,
                  fmt::format("could not start the request to {}: {}", expected.url, kReason));
    }
    // Two requests failed for this reason, yet it is logged once and not once per request.
    EXPECT_EQ(log.Count(kReason), 1U);
}

}  // namespace
}  // namespace platform::net
