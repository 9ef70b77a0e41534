/*
 * Checks how a coroutine waits for one HTTP answer inside a World's frame loop. A test component
 * sends a request and awaits its arrival; the scripted client delivers through the world's
 * main-thread queue as frames run, and the component then stores the response and the number of
 * the frame in which it went on. The tests cover a held answer, a null client and a routine that
 * is stopped midway.
 */
#include "platform/net/PendingResponse.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/net/ScriptedHttpClient.h"

namespace platform::net {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kUrl = "https://backend.test/live/time";

// Waits in a routine for one answer, as the game's fetches do, and notes when it went on.
class Fetcher : public Behaviour<Fetcher> {
  public:
    explicit Fetcher(HttpClient* client) : client_(client) {}

    std::optional<HttpResponse> response;
    // Stays -1 until the routine has got past its wait.
    int64_t wentOnInFrame = -1;

    Routine Fetch() {
        // A local of the coroutine, so it stays alive across the suspension below.
        const PendingResponse answer(client_, HttpRequest::Get(kUrl), *this, "no client in this test");
        co_await answer.Arrival();
        response = answer.response();
        wentOnInFrame = world().time().frameCount();
    }

  private:
    HttpClient* client_;
};

class PendingResponseTest : public ::testing::Test {
  protected:
    Fetcher& AddFetcher(HttpClient* client) {
        return world_.CreateObject("Fetcher").AddComponent<Fetcher>(client);
    }

    World world_;
    // Declared after world_ because its initialiser takes that world's queue; it is also destroyed
    // before it.
    ScriptedHttpClient http_{world_.mainThreadQueue()};
};

TEST_F(PendingResponseTest, TheRoutineGoesOnWithTheAnswerOnceItArrives) {
    http_.Answer(kUrl, HttpResponse::WithStatus(200, R"({"time":86400000})"));
    http_.SetHolding(true);
    Fetcher& fetcher = AddFetcher(&http_);
    fetcher.StartCoroutine(fetcher.Fetch());
    world_.RunFrames(3, kFrame);
    EXPECT_FALSE(fetcher.response.has_value());

    ASSERT_EQ(http_.ReleaseHeld(), 1U);
    // Noted before any further frame runs, so the strict comparison below proves that the routine
    // went on in a later frame and not inside ReleaseHeld().
    const int64_t released = world_.time().frameCount();
    world_.RunFrames(2, kFrame);
    ASSERT_TRUE(fetcher.response.has_value());
    EXPECT_GT(fetcher.wentOnInFrame, released);
    EXPECT_EQ(fetcher.response->body, R"({"time":86400000})");
}

TEST_F(PendingResponseTest, WithoutAClientTheAnswerIsATransportFailureAtOnce) {
    Fetcher& fetcher = AddFetcher(nullptr);
    fetcher.StartCoroutine(fetcher.Fetch());
    // One step is enough: with no client to wait for, the text given to PendingResponse becomes
    // the transport error.
    world_.Step(kFrame);
    ASSERT_TRUE(fetcher.response.has_value());
    EXPECT_FALSE(fetcher.response->Answered());
    EXPECT_EQ(fetcher.response->ErrorText(), "no client in this test");
}

// The answer of a routine stopped while it waited still lands safely, and nobody goes on with it.
TEST_F(PendingResponseTest, AStoppedRoutinesAnswerIsDroppedSafely) {
    http_.Answer(kUrl, HttpResponse::WithStatus(200, "late"));
    Fetcher& fetcher = AddFetcher(&http_);
    fetcher.StartCoroutine(fetcher.Fetch());
    fetcher.StopAllCoroutines();
    world_.RunFrames(3, kFrame);
    EXPECT_EQ(http_.RequestsInFlight(), 0U);
    EXPECT_FALSE(fetcher.response.has_value());
}

}  // namespace
}  // namespace platform::net
