/*
 * Checks the scripted client that other tests use in place of a network: which answer a request
 * gets, when it is delivered and when it is not delivered at all. The fixture's Send turns each
 * delivered answer into a line of text in answers_, so a test can compare a whole series of
 * deliveries at once. Answers arrive when queue_ is drained, so the tests send, drain and then
 * look.
 */
#include "platform/net/ScriptedHttpClient.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::net {
namespace {

class ScriptedHttpClientTest : public ::testing::Test {
  protected:
    // Sends and records the answer's status and body as "404 body", or the transport error.
    HttpRequestHandle Send(HttpRequest request) {
        return client_.Send(std::move(request), [this](HttpResponse response) {
            // A status without a body keeps the separating space, hence the "503 " expected below.
            answers_.push_back(response.Answered() ? std::to_string(response.statusCode) + " " + response.body
                                                   : response.transportError);
        });
    }

    // Comes before client_, which is built on it and has to be destroyed first.
    MainThreadQueue queue_;
    ScriptedHttpClient client_{queue_};
    std::vector<std::string> answers_;
};

TEST_F(ScriptedHttpClientTest, AnswersOnceThenStandingThenResponderThenNotFound) {
    const std::string config = "https://config.test/config1.0.0.json";
    // The standing answer is scripted first, yet the two one-time answers are used up before it,
    // in the order they were given: the failure, then 503, then "{}" for the third and fourth
    // request. The responder gets only requests whose address has no scripted answer.
    client_.Answer(config, HttpResponse::WithStatus(200, "{}"));
    client_.AnswerOnce(config, HttpResponse::TransportFailure("could not resolve host config.test"));
    client_.AnswerOnce(config, HttpResponse::WithStatus(503));
    client_.SetResponder([](const HttpRequest& request) {
        return request.url.starts_with("https://content.test/")
                   ? HttpResponse::WithStatus(200, "bundle " + request.body)
                   : HttpResponse::WithStatus(404, "nothing");
    });

    for (int attempt = 0; attempt < 4; ++attempt) {
        Send(HttpRequest::Get(config));
    }
    // The body "x" comes back as "bundle x", which shows that the responder sees the whole request
    // and not just its address.
    Send(HttpRequest::Post("https://content.test/android/a", "x", "text/plain"));
    Send(HttpRequest::Get("https://elsewhere.test/"));
    EXPECT_TRUE(answers_.empty()) << "answers wait for the queue";
    queue_.Drain();
    EXPECT_EQ(answers_, (std::vector<std::string>{"could not resolve host config.test", "503 ", "200 {}",
                                                  "200 {}", "200 bundle x", "404 nothing"}));

    // Four requests to config and two others make 6, whatever answer each of them got.
    EXPECT_EQ(client_.Requests().size(), 6u);
    EXPECT_EQ(client_.CountRequestsTo(config), 4u);
    ASSERT_NE(client_.LastRequestTo("https://content.test/android/a"), nullptr);
    EXPECT_EQ(client_.LastRequestTo("https://content.test/android/a")->headers.Get("Content-Type"),
              "text/plain");
    EXPECT_EQ(client_.LastRequestTo("https://unasked.test/"), nullptr);

    // With no script at all the answer is a 404 that names the address, so a forgotten answer is
    // easy to spot in a failing test.
    ScriptedHttpClient bare(queue_);
    bare.Send(HttpRequest::Get("https://unscripted.test/x"), [this](HttpResponse response) {
        answers_.push_back(std::to_string(response.statusCode) + " " + response.body);
    });
    queue_.Drain();
    EXPECT_EQ(answers_.back(), "404 no scripted answer for https://unscripted.test/x");
}

TEST_F(ScriptedHttpClientTest, HeldAnswersWaitForReleaseAndCancelledOnesStayUnanswered) {
    client_.Answer("https://a.test/", HttpResponse::WithStatus(200, "a"));
    client_.Answer("https://b.test/", HttpResponse::WithStatus(200, "b"));
    client_.SetHolding(true);
    Send(HttpRequest::Get("https://a.test/"));
    HttpRequestHandle cancelled = Send(HttpRequest::Get("https://b.test/"));
    queue_.Drain();
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(client_.HeldCount(), 2u);

    cancelled.Cancel();
    // Of the two held answers only a's is released; the cancelled one is not counted, yet nothing
    // stays held.
    EXPECT_EQ(client_.ReleaseHeld(), 1u);
    EXPECT_EQ(client_.HeldCount(), 0u);
    queue_.Drain();
    EXPECT_EQ(answers_, (std::vector<std::string>{"200 a"}));
}

TEST_F(ScriptedHttpClientTest, OwnerHeldInASharedPointerIsCalledOnlyWhileItLives) {
    client_.Answer("https://a.test/", HttpResponse::WithStatus(200, "a"));
    auto kept = std::make_shared<int>(0);
    auto dropped = std::make_shared<int>(0);
    int droppedCalls = 0;
    client_.Send(HttpRequest::Get("https://a.test/"), kept, [&](HttpResponse) { ++*kept; });
    client_.Send(HttpRequest::Get("https://a.test/"), dropped, [&](HttpResponse) { ++droppedCalls; });
    // The callbacks capture by reference and so do not keep their owners alive. Resetting the last
    // pointer ends this owner before the drain, and its call is skipped.
    dropped.reset();
    queue_.Drain();
    EXPECT_EQ(*kept, 1);
    EXPECT_EQ(droppedCalls, 0);
}

}  // namespace
}  // namespace platform::net
