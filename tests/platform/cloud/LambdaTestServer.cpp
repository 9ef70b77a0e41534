/*
 * Runs a small HTTP server on its own thread that records incoming invoke requests and answers
 * them from a table keyed by function name. The constructor installs the handler, binds the port,
 * starts the thread and waits until the server runs, so a test can send requests at once. Handler
 * threads and the test share the table, the record and the release flag under one mutex.
 */
#include "platform/cloud/LambdaTestServer.h"

#include <stdexcept>

#include <fmt/format.h>

namespace platform::cloud::testing {

namespace {

// A held answer that nobody releases still ends, so a broken test fails instead of hanging.
constexpr auto kHoldWatchdog = std::chrono::seconds(30);
constexpr auto kStartWatchdog = std::chrono::seconds(10);

}  // namespace

LambdaTestServer::LambdaTestServer() {
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_timeout(1);
    server_.Post(R"(/2015-03-31/functions/([^/]+)/invocations)", [this](const httplib::Request& request,
                                                                        httplib::Response& response) {
        Canned canned;
        {
            std::unique_lock lock(mutex_);
            // Recorded before the lookup, so a request for an unscripted name, answered with 404,
            // is in the record too.
            received_.push_back({request.target, request.method, request.headers, request.body});
            auto found = canned_.find(request.matches[1].str());
            if (found == canned_.end()) {
                response.status = 404;
                response.set_header("x-amzn-ErrorType", "ResourceNotFoundException");
                response.set_content(R"({"Message":"Function not found","Type":"User"})", "application/json");
                return;
            }
            // A copy, because the response is filled in after the lock is gone and Script may
            // replace the entry meanwhile.
            canned = found->second;
            if (canned.hold) {
                // Waiting gives up the mutex, so other requests and Script carry on. Nothing sets
                // releasing_ back, so once released, later held functions answer immediately.
                released_.wait_for(lock, kHoldWatchdog, [this] { return releasing_; });
            }
        }
        response.status = canned.status;
        for (const auto& [name, value] : canned.headers) {
            response.set_header(name, value);
        }
        response.set_content(canned.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the function test server could not bind a loopback port");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + kStartWatchdog;
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the function test server did not start");
        }
        std::this_thread::yield();
    }
}

LambdaTestServer::~LambdaTestServer() {
    // Must come before stop and join, which would otherwise wait for a held handler until its
    // watchdog ends.
    ReleaseHeld();
    server_.stop();
    thread_.join();
}

std::string LambdaTestServer::Endpoint() const {
    return fmt::format("http://127.0.0.1:{}", port_);
}

void LambdaTestServer::Script(std::string functionName, Canned canned) {
    std::lock_guard lock(mutex_);
    canned_.insert_or_assign(std::move(functionName), std::move(canned));
}

std::vector<LambdaTestServer::Received> LambdaTestServer::ReceivedRequests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void LambdaTestServer::ReleaseHeld() {
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    released_.notify_all();
}

}  // namespace platform::cloud::testing
