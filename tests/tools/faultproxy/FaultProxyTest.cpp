/*
 * Puts the proxy between an httplib client and a small HTTP server on loopback, and compares what
 * the caller got with what the server recorded and what the proxy counted. A request goes from the
 * client through the proxy to the target, which echoes the body, and the answer comes back the
 * same way unless a rule delays, drops or replaces it. Tests start the proxy first, because its
 * port is known only then. The target's records are written on server threads and read by the test
 * thread, so a mutex guards them.
 */
#include "faultproxy/FaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

namespace faultproxy {
namespace {

// The segment between "functions/" and "/invocations" is the name under which rules are set and
// calls are counted.
constexpr const char* kClaim = "/2015-03-31/functions/Korvane-ClaimRewards/invocations";
constexpr const char* kState = "/2015-03-31/functions/korvane-dev-getState/invocations";

// A target on a loopback port that answers every request with what it received and remembers it.
class Target {
  public:
    Target() {
        auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            {
                // httplib may handle requests on several threads. The three lists grow under one
                // lock, so the same index in each describes the same request.
                std::lock_guard lock(mutex_);
                // Unlike path, target keeps the query and its percent-encoding, so a proxy that
                // decoded "%24LATEST" on the way would be noticed.
                received_.push_back(request.method + " " + request.target + " " + request.body);
                contexts_.push_back(request.get_header_value("X-Amz-Client-Context"));
                hosts_.push_back(request.get_header_value("Host"));
            }
            response.status = request.path == "/missing" ? 404 : 200;
            response.set_header("X-Amzn-RequestId", "request-1");
            response.set_content("answer to " + request.body, "application/json");
        };
        server_.Post(".*", answer);
        server_.Get(".*", answer);
        // Binding before the thread starts fixes the port by the time the constructor returns, so
        // BaseUrl() needs no lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the accept loop runs would be lost.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    ~Target() {
        // stop() makes listen_after_bind() return; without it the join would wait forever, and
        // destroying a thread that was not joined ends the process.
        server_.stop();
        serving_.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Received() {
        // Returns a copy, so the caller can go through it while handlers append to the original.
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::string> Contexts() {
        std::lock_guard lock(mutex_);
        return contexts_;
    }
    std::vector<std::string> Hosts() {
        std::lock_guard lock(mutex_);
        return hosts_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::vector<std::string> contexts_;
    std::vector<std::string> hosts_;
};

class FaultProxyTest : public ::testing::Test {
  protected:
    // An empty target stands for the fixture's own server; a test passes an address to point the
    // proxy elsewhere.
    void StartProxy(FaultRules rules, LossShape shape = LossShape::Close, std::string target = {}) {
        FaultProxy::Options options;
        options.target = target.empty() ? target_.BaseUrl() : target;
        options.rules = std::move(rules);
        options.lossShape = shape;
        auto started = FaultProxy::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        proxy_ = std::move(started).value();
    }

    // Calls `path` through the proxy on a new connection; the status, or -1 when no answer came.
    int Post(const std::string& path, const std::string& body, std::string* answer = nullptr) {
        httplib::Client client("127.0.0.1", proxy_->Port());
        auto result = client.Post(path, {{"X-Amz-Client-Context", "eyJpZCI6MX0="}}, body, "application/json");
        // Only a transport failure lands here, such as a closed connection. A 502 is an answer and
        // is returned as its status, which is how the tests tell the two loss shapes apart. On -1
        // the caller's answer string is left as it was.
        if (!result) {
            return -1;
        }
        if (answer) {
            *answer = result->body;
        }
        return result->status;
    }

    // Declared before proxy_ and so destroyed after it: the target is still serving while the
    // proxy shuts down.
    Target target_;
    std::unique_ptr<FaultProxy> proxy_;
};

TEST_F(FaultProxyTest, WithoutFaultsARequestAndItsAnswerPassUnchanged) {
    StartProxy({});
    httplib::Client client("127.0.0.1", proxy_->Port());
    auto answer =
        client.Post(std::string(kClaim) + "?Qualifier=%24LATEST", {{"X-Amz-Client-Context", "eyJpZCI6MX0="}},
                    R"({"spin":1})", "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"(answer to {"spin":1})");
    EXPECT_EQ(answer->get_header_value("X-Amzn-RequestId"), "request-1");
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    // Any other address too, error answers as they are.
    auto missing = client.Get("/missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // The second entry ends in a space because the target joins method, address and body with
    // spaces, and this GET has no body.
    EXPECT_EQ(target_.Received(), (std::vector<std::string>{
                                      "POST " + std::string(kClaim) + R"(?Qualifier=%24LATEST {"spin":1})",
                                      "GET /missing ",
                                  }));
    EXPECT_EQ(target_.Contexts().front(), "eyJpZCI6MX0=");
    // The host the caller signed for.
    EXPECT_EQ(target_.Hosts().front(), "127.0.0.1:" + std::to_string(proxy_->Port()));
    // The map has one entry: "/missing" names no function, so that request is passed on without
    // being counted.
    EXPECT_EQ(proxy_->Counts(),
              (std::map<std::string, FunctionCounts>{{"Korvane-ClaimRewards", {.calls = 1}}}));
}

// A lost answer comes after the target did the work; a failed call never reaches it. Either way the
// caller gets no answer of the target's.
TEST_F(FaultProxyTest, EveryNthCallLosesItsAnswerOrFailsByFunction) {
    struct Case {
        const char* name;
        FaultRule claimRule;
        LossShape shape;
        std::vector<int> statuses;  // of six claims
        // Tells losing from failing. With loseEvery 3, calls 3 and 6 lose their answers but all
        // six arrive; with failEvery 2, calls 2, 4 and 6 are stopped and three arrive.
        size_t claimsReceived;
        FunctionCounts counts;
    };
    const Case cases[] = {
        {"lose every third, shut",
         {.loseEvery = 3},
         LossShape::Close,
         {200, 200, -1, 200, 200, -1},
         6,
         {.calls = 6, .lost = 2}},
        {"lose every third, 502",
         {.loseEvery = 3},
         LossShape::BadGateway,
         {200, 200, 502, 200, 200, 502},
         6,
         {.calls = 6, .lost = 2}},
        {"fail every second",
         {.failEvery = 2},
         LossShape::Close,
         {200, -1, 200, -1, 200, -1},
         3,
         {.calls = 6, .failed = 3}},
        {"fail every call, 502",
         {.failEvery = 1},
         LossShape::BadGateway,
         {502, 502, 502, 502, 502, 502},
         0,
         {.calls = 6, .failed = 6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new target and a new proxy for each case, so records and counters start from zero and
        // call 1 is the first of its cycle.
        Target target;
        FaultRules rules;
        rules.Of("Korvane-ClaimRewards") = test.claimRule;
        FaultProxy::Options options;
        options.target = target.BaseUrl();
        options.rules = rules;
        options.lossShape = test.shape;
        auto started = FaultProxy::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        proxy_ = std::move(started).value();

        std::vector<int> statuses;
        for (int call = 1; call <= 6; ++call) {
            // Claims and state calls alternate. With one shared counter the second claim would be
            // call 3 and lose its answer, and the statuses below would not match.
            statuses.push_back(Post(kClaim, "claim " + std::to_string(call)));
            // Another function's calls are counted apart and pass.
            EXPECT_EQ(Post(kState, "state"), 200);
        }
        EXPECT_EQ(statuses, test.statuses);
        size_t claims = 0;
        for (const auto& received : target.Received()) {
            // Matches the body only: the search is case-sensitive, and the path spells the word
            // with a capital C.
            claims += received.find("claim") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(claims, test.claimsReceived);
        EXPECT_EQ(proxy_->Counts()["Korvane-ClaimRewards"], test.counts);
        EXPECT_EQ(proxy_->Counts()["korvane-dev-getState"], FunctionCounts{.calls = 6});
        // The proxy belongs to the fixture and would outlive this iteration's target, so it is
        // ended first.
        proxy_.reset();
    }
}

TEST_F(FaultProxyTest, ADelayedAnswerArrivesWholeAfterTheDelay) {
    FaultRules rules;
    // The "*" rule reaches a function that no rule names.
    rules.Of("*").delay = std::chrono::milliseconds(300);
    StartProxy(rules);
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    EXPECT_EQ(Post(kClaim, "late", &answer), 200);
    // Only the lower bound is checked, since the time beyond the delay depends on the machine's
    // load.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(answer, "answer to late");
    EXPECT_EQ(target_.Received().size(), 1U);
}

// A network that fails for a while and then recovers: new rules apply from the next call on, and the
// calls go on being counted.
TEST_F(FaultProxyTest, RulesChangedWhileServingApplyFromTheNextCall) {
    FaultRules failing;
    failing.Of("*").failEvery = 1;
    StartProxy(failing, LossShape::BadGateway);
    EXPECT_EQ(Post(kClaim, "first"), 502);
    EXPECT_EQ(Post(kClaim, "second"), 502);
    // An empty set replaces the old rules as a whole, so the "*" rule no longer applies.
    proxy_->SetRules({});
    EXPECT_EQ(Post(kClaim, "third"), 200);
    EXPECT_EQ(target_.Received().size(), 1U);
    // The counters outlive the change of rules: two failed calls before it and one passed after it
    // make three.
    EXPECT_EQ(proxy_->Counts()["Korvane-ClaimRewards"], (FunctionCounts{.calls = 3, .failed = 2}));
}

// Stopping does not wait out a delay: a test that stops its proxy is not held up by it.
TEST_F(FaultProxyTest, StoppingEndsTheDelaysUnderWay) {
    FaultRules slow;
    // Far longer than a test may take, so a Stop() that waited for the delay would show as a hang.
    slow.Of("*").delay = std::chrono::seconds(600);
    StartProxy(slow);
    int status = 0;
    std::thread caller([&] { status = Post(kClaim, "held"); });
    // A call is counted before its delay is over. Waiting for the count makes sure that Stop()
    // meets a call already in the proxy, not one still connecting.
    while (proxy_->Counts()["Korvane-ClaimRewards"].calls == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    proxy_->Stop();
    // The join also puts the caller's write to status before the read below, so a plain int is
    // enough. Its initial 0 is not among the accepted results.
    caller.join();
    // The answer went out when the delay ended, or the connection closed with the server.
    EXPECT_TRUE(status == 200 || status == -1) << status;
}

TEST_F(FaultProxyTest, ATargetThatDoesNotAnswerIsA502NamingIt) {
    // A port nobody listens on: one the system handed out, and took back.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The port is still zero here, which asks the system to choose a free one; getsockname then
    // reads back which it was.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int closedPort = ntohs(address.sin_port);
    ::close(probe);
    StartProxy({}, LossShape::Close, "http://127.0.0.1:" + std::to_string(closedPort));
    std::string answer;
    // The proxy was started with LossShape::Close, yet the caller gets a 502: the shape covers
    // calls lost or failed by a rule, not a target that cannot be reached.
    EXPECT_EQ(Post(kClaim, "{}", &answer), 502);
    EXPECT_NE(answer.find("did not answer"), std::string::npos) << answer;
}

TEST_F(FaultProxyTest, ATargetThatIsNotAnHttpAddressIsRefused) {
    FaultProxy::Options options;
    options.target = "127.0.0.1:8123";
    auto started = FaultProxy::Start(std::move(options));
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().message.find("127.0.0.1:8123"), std::string::npos);
}

TEST_F(FaultProxyTest, TheFunctionOfAPath) {
    EXPECT_EQ(FaultProxy::FunctionOf(kClaim), "Korvane-ClaimRewards");
    EXPECT_EQ(FaultProxy::FunctionOf("/2015-03-31/functions/a b/invocations"), "a b");
    // The name counts only when "/invocations" ends the path. An empty result means that the path
    // calls no function.
    EXPECT_EQ(FaultProxy::FunctionOf("/2015-03-31/functions/x/invocations/more"), "");
    EXPECT_EQ(FaultProxy::FunctionOf("/config/config1.0.0.json"), "");
}

}  // namespace
}  // namespace faultproxy
