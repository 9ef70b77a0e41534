#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace platform::net::testing {

// A loopback server on an ephemeral port for the HTTP client tests, running on its own thread from
// construction to destruction.
//   GET  /text          200 "hello from the test server", with an "X-Test: yes" header
//   GET  /bytes         200 with bytes that are not text (zeros included)
//   GET  /status/<n>    status n, body "status n"
//   POST /echo          201 echoing the body, its Content-Type and the X-Custom header
//   GET  /hold          waits until ReleaseHeld() or the server's destruction, then 200 "released"
class HttpTestServer {
  public:
    struct Received {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
    };

    static constexpr std::string_view kText = "hello from the test server";
    static const std::string kBytes;

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::string Url(std::string_view path) const;

    // Waits, up to the watchdog, until this many requests are being held at /hold.
    bool WaitForHeld(int count, std::chrono::milliseconds watchdog = std::chrono::seconds(10));
    void ReleaseHeld();
    // How many /hold handlers have returned so far.
    int HeldFinished() const;

    std::vector<Received> ReceivedRequests() const;

  private:
    void Record(const httplib::Request& request);
    void Hold();

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int held_ = 0;
    int heldFinished_ = 0;
    std::vector<Received> received_;
};

}  // namespace platform::net::testing
