#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/ServerTestSupport.h"
#include "server/http/HttpServer.h"

namespace server::testing {
namespace {

// The connection handling alone, with limits small enough to reach in a test.
class HttpServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ConnectionHub::Limits limits;
        limits.bufferedBytes = 200000;
        limits.workers = 2;
        limits.connectionsPerAddress = 4;
        limits.requestDeadline = std::chrono::milliseconds(300);
        http_.SetLimits(limits);
        http_.set_keep_alive_timeout(1);
        http_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "text/plain");
        });
        // Holds its worker until the test lets it go (or a few seconds have passed).
        http_.Post("/slow", [this](const httplib::Request&, httplib::Response& response) {
            for (int i = 0; i < 500 && !released_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            response.set_content("slow", "text/plain");
        });
        http_.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        http_.SetErrorHandler([](const httplib::Request&, httplib::Response& response) {
            response.set_content(HttpServer::RequestFault(), "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        listener_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        http_.stop();
        listener_.join();
    }

    bool Hello() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(5);
        const auto result = client.Get("/hello");
        return result && result->status == 200 && result->body == "hello";
    }

    // Hello, once the server has seen the connections the test closed go (until then they count
    // towards the address's share).
    bool HelloOnceClosedConnectionsAreSeen() const {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (Hello()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::atomic<bool> released_ = false;
    HttpServer http_;
    int port_ = 0;
    std::thread listener_;
};

TEST_F(HttpServerTest, RequestsSentTogetherAreAnsweredInTurn) {
    RawConnection connection(port_);
    ASSERT_TRUE(connection.connected());
    // Three requests in one write: with a body by its length, in chunks, and one ending the connection.
    connection.Send(
        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nabcde"
        "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3;note=x\r\nxyz\r\n2\r\n12\r\n0\r\n\r\n"
        "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const auto first = ParseRawAnswer(connection.ReadAnswer());
    const auto second = ParseRawAnswer(connection.ReadAnswer());
    const auto third = ParseRawAnswer(connection.ReadAnswer());
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "abcde");
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "xyz12");
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(third.body, "hello");
}

// A client that asks first whether to send its body is told to go on, though the request is served
// only once the body is in.
TEST_F(HttpServerTest, ABodyAwaitingLeaveToBeSentIsAskedFor) {
    RawConnection connection(port_);
    connection.Send("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    EXPECT_EQ(connection.ReadAnswer(), "HTTP/1.1 100 Continue\r\n\r\n");
    connection.Send("ping");
    std::string raw = connection.ReadAnswer();
    // The library asks too, once it reads the request; a client reads any number of these.
    while (raw.starts_with("HTTP/1.1 100")) {
        raw = connection.ReadAnswer();
    }
    const auto answer = ParseRawAnswer(raw);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "ping");
}

TEST_F(HttpServerTest, ARequestThatDoesNotArriveWithinItsDeadlineIsRefused) {
    for (const std::string& started :
         {std::string("GET /hello HTTP/1.1\r\nHost: x\r\n"),
          std::string("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nabc"),
          std::string("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n")}) {
        SCOPED_TRACE(started);
        RawConnection connection(port_);
        connection.Send(started);
        // Bytes keep coming, but the request never ends.
        std::string raw;
        for (int i = 0; i < 20 && raw.empty(); ++i) {
            connection.Send(started.ends_with("a\r\n")  ? "1\r\nb\r\n"
                            : started.ends_with("\r\n") ? "X-More: x\r\n"
                                                        : "d");
            raw = connection.ReadAnswer(std::chrono::milliseconds(100));
        }
        const auto answer = ParseRawAnswer(raw);
        EXPECT_EQ(answer.status, 408) << answer.headers;
        EXPECT_EQ(answer.body, "the request's head and body did not arrive within 0.3 s");
        EXPECT_TRUE(Hello());
    }
}

// A connection idle past the keep-alive timeout is cut: one that never sent a request is told so,
// one kept alive after its answers is closed without a word (an answer could cross its next
// request); the others are served meanwhile.
TEST_F(HttpServerTest, AnIdleConnectionIsClosedAfterTheKeepAliveTimeout) {
    RawConnection silent(port_);
    RawConnection kept(port_);
    ASSERT_TRUE(kept.Send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(ParseRawAnswer(kept.ReadAnswer()).status, 200);
    EXPECT_TRUE(Hello());
    const auto started = std::chrono::steady_clock::now();
    const auto told = ParseRawAnswer(silent.ReadAll(std::chrono::seconds(10)));
    EXPECT_EQ(told.status, 408) << told.headers;
    EXPECT_EQ(told.body, "the connection was idle for 1 s");
    EXPECT_EQ(kept.ReadAll(std::chrono::seconds(10)), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(Hello());
}

TEST_F(HttpServerTest, OneAddressHasOnlyItsShareOfConnections) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(port_));
    }
    RawConnection over(port_);
    over.Send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto refused = ParseRawAnswer(over.ReadAll());
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.headers.find("Retry-After: 1"), std::string::npos) << refused.headers;
    EXPECT_EQ(refused.body, "too many connections from this address; at most 4 at once");

    // Once one closes, there is room again.
    held.pop_back();
    EXPECT_TRUE(HelloOnceClosedConnectionsAreSeen());
}

// Large bodies sent slowly on many connections at once cannot take the server's memory: past the
// budget they are read no further and meet their deadline, while small requests are still read.
TEST_F(HttpServerTest, BodiesStillArrivingShareABudget) {
    const std::string head = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> large;
    for (int i = 0; i < 3; ++i) {
        large.push_back(std::make_unique<RawConnection>(port_));
        large.back()->Send(head + std::string(150000, 'x'));
    }
    EXPECT_TRUE(Hello());
    int refused = 0;
    for (auto& connection : large) {
        connection->Send(std::string(50000, 'y'));
        refused += ParseRawAnswer(connection->ReadAll()).status == 408 ? 1 : 0;
    }
    // The first may have been read whole before the budget was spent; the others were held back.
    EXPECT_GE(refused, 2);
}

// The fixture leaves the library's body limit at its default, which is no limit: a body larger than
// a head may be is still read whole, by its length or in chunks.
TEST_F(HttpServerTest, ALargeBodyIsReadWholeWithoutABodyLimit) {
    const std::string body(100000, 'b');
    for (const std::string& request :
         {"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" + body,
          "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n186a0\r\n" + body +
              "\r\n0\r\n\r\n"}) {
        SCOPED_TRACE(request.substr(0, 60));
        RawConnection connection(port_);
        connection.Send(request);
        const auto answer = ParseRawAnswer(connection.ReadAnswer());
        EXPECT_EQ(answer.status, 200) << answer.body.substr(0, 100);
        EXPECT_EQ(answer.body, body);
    }
}

// Whole requests waiting for a busy worker still hold their bytes: with the workers slow, a body
// arriving after them is held back too, instead of every large request being read and queued.
TEST_F(HttpServerTest, RequestsWaitingForAWorkerCountInTheBudget) {
    const std::string slow =
        "POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 60000\r\n\r\n" + std::string(60000, 's');
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(std::make_unique<RawConnection>(port_));
        busy.back()->Send(slow);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Both workers hold one, the third waits for them: 180,000 bytes of the budget of 200,000. Alone,
    // the late body would fit in it.
    RawConnection late(port_);
    late.Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 150000\r\n\r\n" + std::string(75000, 'x'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    late.Send(std::string(75000, 'y'));
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        released_ = true;
    });
    EXPECT_EQ(ParseRawAnswer(late.ReadAll()).status, 408);
    release.join();
    for (auto& connection : busy) {
        EXPECT_EQ(ParseRawAnswer(connection->ReadAnswer()).status, 200);
    }
    busy.clear();
    EXPECT_TRUE(HelloOnceClosedConnectionsAreSeen());
}

}  // namespace
}  // namespace server::testing
