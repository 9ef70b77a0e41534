#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/net/ScriptedHttpClient.h"

// How completions meet the frame loop, for every client the game can be given: a request sent in any
// phase of a frame is answered, on the main thread, in a later frame, and never to a dead owner.

namespace platform::net {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Sends one request from its Start (a phase that runs before the frame delivers its queue) or from
// its Update, and notes the frames of both ends.
class Requester : public Behaviour<Requester> {
  public:
    enum class SendIn { Start, Update };

    Requester(HttpClient& client, std::string url, SendIn sendIn)
        : client_(&client), url_(std::move(url)), sendIn_(sendIn) {}

    // Outlives the component, so a test can see a call that should not have happened.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::optional<int64_t> sentInFrame;
    std::optional<int64_t> answeredInFrame;
    std::optional<HttpResponse> response;
    std::thread::id answeredOn;

  protected:
    void Start() override {
        if (sendIn_ == SendIn::Start) {
            SendNow();
        }
    }
    void Update() override {
        if (sendIn_ == SendIn::Update && !sentInFrame) {
            SendNow();
        }
    }

  private:
    void SendNow() {
        sentInFrame = world().time().frameCount();
        client_->Send(HttpRequest::Get(url_), *this, [this, calls = calls](HttpResponse answer) {
            ++*calls;
            answeredInFrame = world().time().frameCount();
            answeredOn = std::this_thread::get_id();
            response = std::move(answer);
        });
    }

    HttpClient* client_;
    std::string url_;
    SendIn sendIn_;
};

// Steps the world with a little real time per frame, so a worker thread can answer, until `done`
// holds or the watchdog runs out.
template <typename Done>
bool StepUntil(World& world, Done done, std::chrono::seconds watchdog = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + watchdog;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        world.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

enum class ClientKind { Scripted, Curl };

class HttpDeliveryTest : public ::testing::TestWithParam<ClientKind> {
  protected:
    HttpDeliveryTest() {
        if (GetParam() == ClientKind::Scripted) {
            auto scripted = std::make_unique<ScriptedHttpClient>(world_.mainThreadQueue());
            scripted->Answer(url_,
                             HttpResponse::WithStatus(200, std::string(testing::HttpTestServer::kText)));
            client_ = std::move(scripted);
        } else {
            client_ = std::make_unique<CurlHttpClient>(world_.mainThreadQueue());
        }
    }
    // The client goes before the world whose queue it posts to.
    ~HttpDeliveryTest() override { client_.reset(); }

    Requester& AddRequester(Requester::SendIn sendIn) {
        return world_.CreateObject("Requester").AddComponent<Requester>(*client_, url_, sendIn);
    }

    testing::HttpTestServer server_;
    World world_;
    std::string url_ = server_.Url("/text");
    std::unique_ptr<HttpClient> client_;
};

TEST_P(HttpDeliveryTest, AnswerArrivesOnTheMainThreadInALaterFrame) {
    for (Requester::SendIn sendIn : {Requester::SendIn::Start, Requester::SendIn::Update}) {
        SCOPED_TRACE(sendIn == Requester::SendIn::Start ? "sent in Start" : "sent in Update");
        Requester& requester = AddRequester(sendIn);
        ASSERT_TRUE(StepUntil(world_, [&] { return requester.response.has_value(); }));
        ASSERT_TRUE(requester.sentInFrame.has_value());
        EXPECT_GT(*requester.answeredInFrame, *requester.sentInFrame);
        EXPECT_EQ(requester.answeredOn, std::this_thread::get_id());
        EXPECT_EQ(requester.response->statusCode, 200);
        EXPECT_EQ(requester.response->body, testing::HttpTestServer::kText);
    }
}

TEST_P(HttpDeliveryTest, DestroyedOwnerIsNeverCalled) {
    Requester& doomed = AddRequester(Requester::SendIn::Start);
    Requester& witness = AddRequester(Requester::SendIn::Start);
    world_.Step(kFrame);
    ASSERT_TRUE(doomed.sentInFrame.has_value());
    const std::shared_ptr<int> doomedCalls = doomed.calls;
    // Gone at the end of this phase, before any answer can be delivered.
    world_.Destroy(doomed.gameObject());
    world_.FlushDestroys();
    // The witness was sent in the same frame, so once it has its answer the other one has come too.
    ASSERT_TRUE(StepUntil(world_, [&] { return witness.response.has_value(); }));
    // A few more frames with real time in them, for an answer that took its time.
    int frames = 0;
    ASSERT_TRUE(StepUntil(world_, [&] { return ++frames > 20; }));
    EXPECT_EQ(*doomedCalls, 0);
    EXPECT_EQ(*witness.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Clients, HttpDeliveryTest, ::testing::Values(ClientKind::Scripted, ClientKind::Curl),
                         [](const ::testing::TestParamInfo<ClientKind>& kind) {
                             return kind.param == ClientKind::Scripted ? std::string("Scripted")
                                                                       : std::string("Curl");
                         });

}  // namespace
}  // namespace platform::net
