/*
 * Runs a real HTTP server inside the test process. The constructor registers the routes, binds a
 * port the system picks and starts the accept loop on its own thread; the destructor lets held
 * requests go, stops the loop and joins. Handlers run on the server's threads while the test asks
 * from its own, so the request log, the hold counters and the release flag share one mutex, and
 * one condition variable announces their changes.
 */
#include "platform/net/HttpTestServer.h"

#include <stdexcept>

#include <fmt/format.h>

namespace platform::net::testing {

namespace {

// A held request that nobody releases still ends, so a broken test fails instead of hanging.
constexpr auto kHoldWatchdog = std::chrono::seconds(30);
constexpr auto kStartWatchdog = std::chrono::seconds(10);

}  // namespace

// The explicit length of 18 keeps the zero bytes; a string made from the bare literal would end at
// the first one.
const std::string HttpTestServer::kBytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\x00", 18);

HttpTestServer::HttpTestServer() {
    server_.set_tcp_nodelay(true);
    // In seconds: a connection that a client leaves idle occupies a server thread no longer than
    // this.
    server_.set_keep_alive_timeout(1);

    server_.Get("/text", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.set_header("X-Test", "yes");
        response.set_content(std::string(kText), "text/plain");
    });
    server_.Get("/bytes", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.set_content(kBytes, "image/png");
    });
    server_.Get(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        // The pattern admits digits only and matches[1] is the captured number, so /status/404
        // gives 404.
        response.status = std::stoi(request.matches[1]);
        // These statuses carry no body by definition.
        if (response.status != 204 && response.status != 304) {
            response.set_content(fmt::format("status {}", response.status), "text/plain");
        }
    });
    server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.status = 201;
        response.set_header("X-Echo-Custom", request.get_header_value("X-Custom"));
        response.set_content(request.body, request.get_header_value("Content-Type").c_str());
    });
    server_.Get("/hold", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        Hold();
        response.set_content("released", "text/plain");
    });

    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the test server could not bind a loopback port");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost, so wait until it does.
    const auto deadline = std::chrono::steady_clock::now() + kStartWatchdog;
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the test server did not start");
        }
        std::this_thread::yield();
    }
}

HttpTestServer::~HttpTestServer() {
    // Released first, because a handler still waiting in Hold() would delay the shutdown until its
    // watchdog ran out. The join comes before the members that the thread uses are destroyed.
    ReleaseHeld();
    server_.stop();
    thread_.join();
}

std::string HttpTestServer::Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

bool HttpTestServer::WaitForHeld(int count, std::chrono::milliseconds watchdog) {
    std::unique_lock lock(mutex_);
    // At least count, not exactly: held_ only grows, and a request that has finished is still in
    // it.
    return changed_.wait_for(lock, watchdog, [&] { return held_ >= count; });
}

void HttpTestServer::ReleaseHeld() {
    {
        // Set under the mutex, so a handler between testing the flag and falling asleep cannot
        // miss the wake-up. The flag is never reset, so later /hold requests pass straight
        // through.
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

int HttpTestServer::HeldFinished() const {
    std::lock_guard lock(mutex_);
    return heldFinished_;
}

std::vector<HttpTestServer::Received> HttpTestServer::ReceivedRequests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void HttpTestServer::Record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    received_.push_back({request.method, request.path, request.headers, request.body});
}

void HttpTestServer::Hold() {
    std::unique_lock lock(mutex_);
    // Counted before the wait, so WaitForHeld() sees the request while it is still blocked. The
    // wait gives up the mutex, which lets ReleaseHeld() and other handlers in.
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, kHoldWatchdog, [&] { return released_; });
    ++heldFinished_;
    changed_.notify_all();
}

}  // namespace platform::net::testing
