#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"

namespace server::testing {
namespace {

const std::string kInitCheck = "/2015-03-31/functions/Korvane_InitCheck/invocations";

std::string Post(const std::string& target, const std::string& body, const std::string& extraHeaders = "") {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

std::string Get(const std::string& target, const std::string& extraHeaders = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "Connection: close\r\n\r\n";
}

class HostileRequestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto options = TestServerOptions(folder_, clock_);
        auto started = DevServer::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client;
    }

    // An ordinary call, answered as ever.
    void ExpectStillServing() const {
        auto result = Client().Get("/live/time");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        EXPECT_TRUE(nlohmann::json::parse(result->body, nullptr, false).contains("time")) << result->body;
    }

    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<DevServer> server_;
};

TEST_F(HostileRequestsTest, BadRequestsAreAnsweredWithTheirFaultAndTheServerGoesOn) {
    // Just under the body limit.
    constexpr size_t kDeepBytes = 6000000;
    const std::string deepArrays(kDeepBytes, '[');
    std::string deepObjects;
    while (deepObjects.size() + 5 <= kDeepBytes) {
        deepObjects += R"({"a":)";
    }
    auto login = Client().Post("/graph/test-users/login", R"({"name":"hostile"})", "application/json");
    ASSERT_TRUE(login && login->status == 200);
    const std::string bearer = "Authorization: Bearer " +
                               nlohmann::json::parse(login->body)["access_token"].get<std::string>() + "\r\n";
    std::string wideObjects = "[{}";
    while (wideObjects.size() + 4 <= kDeepBytes) {
        wideObjects += ",{}";
    }
    wideObjects += "]";
    std::string tinyChunks;
    for (int i = 0; i < 20000; ++i) {
        tinyChunks += "1\r\n \r\n";
    }
    const std::string longHeader = "X-Long: " + std::string(9000, 'a') + "\r\n";
    const struct {
        const char* what;
        std::string request;
        bool endSending;  // the client stops sending after the request
        int status;
        std::string errorType;  // x-amzn-ErrorType, for the function addresses
        std::string bodyFragment;
    } cases[] = {
        {"a path that is not UTF-8", Get("/%FF"), false, 404, "", "no GET handler at /"},
        {"a path cut inside a character", Get("/%C3"), false, 404, "", "no GET handler at /"},
        {"a POST to such a path", Post("/%FF", "{}"), false, 404, "", "no POST handler at /"},
        {"a graph path that is not UTF-8", Get("/graph/%FF"), false, 404, "", "in the graph"},
        {"a function path that is not UTF-8", Post("/2015-03-31/%FF", "{}"), false, 404,
         "ResourceNotFoundException", "no POST handler"},
        {"a body that is not UTF-8", Post(kInitCheck, "{\"FBid\":\"\xFF\"}"), false, 400,
         "InvalidRequestContentException", "Could not parse request body into json"},
        {"a function name that is not UTF-8", Post("/2015-03-31/functions/Korvane%FF/invocations", "{}"),
         false, 400, "InvalidParameterValueException", "'functionName'"},
        {"a qualifier that is not UTF-8", Post(kInitCheck + "?Qualifier=%C3", "{}"), false, 400,
         "InvalidParameterValueException", "'qualifier'"},
        {"a header that is not UTF-8", Post(kInitCheck, "{}", "X-Amz-Invocation-Type: \xFF\r\n"), false, 400,
         "InvalidRequestContentException", "is not valid UTF-8"},
        {"a content type that is not UTF-8", Post(kInitCheck, "{}", "X-Note: \xC3\x28\r\n"), false, 400,
         "InvalidRequestContentException", "is not valid UTF-8"},
        {"a graph field that is not UTF-8", Get("/graph/me?fields=%FF", bearer), false, 400, "",
         "unknown field"},
        {"a function body of 6 MB of '['", Post(kInitCheck, deepArrays), false, 400,
         "InvalidRequestContentException", "nested deeper than 64 levels"},
        {"a function body of 6 MB of {\"a\":", Post(kInitCheck, deepObjects), false, 400,
         "InvalidRequestContentException", "nested deeper than 64 levels"},
        {"a geolocation body of 6 MB of '['", Post("/live/geo", deepArrays), false, 400, "",
         "nested deeper than 64 levels"},
        {"a graph log-in of 6 MB of {\"a\":", Post("/graph/test-users/login", deepObjects), false, 400, "",
         "nested deeper than 64 levels"},
        {"a function body of 6 MB of {},", Post(kInitCheck, wideObjects), false, 400,
         "InvalidRequestContentException", "the JSON has over 200000 values"},
        {"an oversized header", Post(kInitCheck, "{}", longHeader), false, 431,
         "InvalidRequestContentException", "the header 'X-Long' is over 8192 bytes"},
        {"an oversized request line", Get("/live/time?" + std::string(9000, 'a')), false, 414, "",
         "the request line is over 8192 bytes"},
        {"a body shorter than its Content-Length",
         "POST " + kInitCheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n{}", true, 400,
         "InvalidRequestContentException", "the body ended after 2 of its Content-Length 10 bytes"},
        {"a Content-Length that is not a number",
         "POST " + kInitCheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1x\r\n\r\n{}", false, 400,
         "InvalidRequestContentException", "the Content-Length '1x' is not a number"},
        {"a bad chunk size",
         "POST " + kInitCheck +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
         false, 400, "InvalidRequestContentException", "the chunk size 'zz' is not a hexadecimal number"},
        {"a body in too many chunks",
         "POST " + kInitCheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
             tinyChunks + "0\r\n\r\n",
         false, 400, "InvalidRequestContentException", "the chunked body has over 16384 chunks"},
        {"a chunk longer than its size",
         "POST " + kInitCheck +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n{}\r\n0\r\n\r\n",
         false, 400, "InvalidRequestContentException", "a chunk is longer than its size says"},
        {"a chunked body that stops",
         "POST " + kInitCheck +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n",
         true, 400, "InvalidRequestContentException",
         "the connection closed before the chunked body was complete"},
        {"a body over the limit by its Content-Length",
         "POST " + kInitCheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 7000000\r\n\r\n", false, 413,
         "RequestEntityTooLargeException", "Request must be smaller than 6291456 bytes"},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.what);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.connected());
        connection.Send(tested.request);
        if (tested.endSending) {
            connection.EndSending();
        }
        const auto answer = ParseRawAnswer(connection.ReadAll());
        EXPECT_EQ(answer.status, tested.status) << answer.headers;
        if (!tested.errorType.empty()) {
            EXPECT_NE(answer.headers.find("x-amzn-ErrorType: " + tested.errorType), std::string::npos)
                << answer.headers;
        }
        EXPECT_NE(answer.body.find(tested.bodyFragment), std::string::npos) << answer.body.substr(0, 500);
        EXPECT_TRUE(nlohmann::json::parse(answer.body, nullptr, false).is_object())
            << answer.body.substr(0, 500);
        ExpectStillServing();
    }
}

// Clients that send their heads a line at a time, each on a connection of its own, more of them
// than the server has workers: an ordinary client beside them is still answered.
TEST_F(HostileRequestsTest, SlowClientsDoNotStopTheOthers) {
    constexpr int kSlowClients = 64;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->Send("POST " + kInitCheck + " HTTP/1.1\r\n");
    }
    std::atomic<bool> done = false;
    std::thread dripping([&] {
        for (int line = 0; !done; ++line) {
            for (auto& connection : slow) {
                connection->Send("X-Line-" + std::to_string(line) + ": x\r\n");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto client = Client();
    for (int call = 0; call < 5; ++call) {
        auto result =
            client.Post(kInitCheck.c_str(), R"({"FBid":"beside-the-slow","guest":true})", "application/json");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
    done = true;
    dripping.join();
}

// Many connections that are open but idle, more than the server has workers (some never called,
// some kept alive after a call), do not keep the others waiting.
TEST_F(HostileRequestsTest, IdleConnectionsDoNotStopTheOthers) {
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 100; ++i) {
        silent.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    std::vector<std::unique_ptr<httplib::Client>> kept;
    for (int i = 0; i < 50; ++i) {
        kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", server_->Port()));
        kept.back()->set_keep_alive(true);
        kept.back()->set_read_timeout(5);
        auto result = kept.back()->Get("/live/time");
        ASSERT_TRUE(result) << i << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
    ExpectStillServing();
    for (auto& client : kept) {
        auto result = client->Get("/live/time");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
}

}  // namespace
}  // namespace server::testing
