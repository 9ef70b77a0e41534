/*
 * Answers a small set of graph requests over real HTTP so that client code can be tested against
 * it. The constructor registers the handlers, binds a loopback port and returns once a background
 * thread is serving; the destructor stops the server and joins that thread. Each handler records
 * its request first and then takes mutex_, which guards the request log and the token tables
 * shared between server threads and the test. A token is issued at log-in, checked by UserOf on
 * later calls, and stays known but refused after it is revoked.
 */
#include "platform/social/GraphTestServer.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::social::testing {

namespace {

// Only fills the response, so the caller must still return. The HTTP status and the graph error
// code are separate: a missing name gives status 400 with code 100 inside the body.
void Fail(httplib::Response& response, int status, int code, const std::string& message) {
    response.status = status;
    const nlohmann::json body = {
        {"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}};
    response.set_content(body.dump(), "application/json");
}

}  // namespace

GraphTestServer::GraphTestServer() {
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_timeout(1);

    server_.Post("/graph/test-users/login",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     // Record locks mutex_ itself and the mutex is not recursive, so this call
                     // must stay ahead of the lock below. It also puts rejected requests in the
                     // log.
                     Record(request);
                     // With exceptions turned off, malformed JSON gives a discarded value, which
                     // is not an object and so gets the same 400 as a missing name.
                     const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                     if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
                         Fail(response, 400, 100, "name is missing");
                         return;
                     }
                     std::lock_guard lock(mutex_);
                     // Logging in "ann" twice on a new server gives token-1 and token-2, both for
                     // id-ann; revoking one leaves the other valid.
                     const std::string token = fmt::format("token-{}", ++issued_);
                     userOfToken_[token] = body["name"].get<std::string>();
                     response.set_content(
                         nlohmann::json({{"access_token", token},
                                         {"token_type", "bearer"},
                                         {"user_id", "id-" + body["name"].get<std::string>()},
                                         {"permissions", body.value("permissions", nlohmann::json::array())}})
                             .dump(),
                         "application/json");
                 });
    server_.Get("/graph/me", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        std::lock_guard lock(mutex_);
        const std::string* user = UserOf(request, response);
        if (user == nullptr) {
            return;
        }
        nlohmann::json answer = {{"id", "id-" + *user}};
        // Without a fields parameter the loop does not run and the answer holds just the id; one
        // unknown name fails the whole request.
        std::stringstream fields(request.get_param_value("fields"));
        for (std::string field; std::getline(fields, field, ',');) {
            if (field == "first_name") {
                answer["first_name"] = "First " + *user;
            } else if (field == "email") {
                answer["email"] = *user + "@test-users.invalid";
            } else {
                Fail(response, 400, 100, "unknown field " + field);
                return;
            }
        }
        response.set_content(answer.dump(), "application/json");
    });
    server_.Delete("/graph/me/permissions",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       Record(request);
                       std::lock_guard lock(mutex_);
                       if (UserOf(request, response) == nullptr) {
                           return;
                       }
                       // UserOf has accepted the header, so it starts with the seven characters of
                       // "Bearer " and the rest is the bare token.
                       revoked_.insert(request.get_header_value("Authorization").substr(7));
                       response.set_content(R"({"success":true})", "application/json");
                   });

    // Binding before the thread starts means port_ is set before anything can ask for the address.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the graph test server could not bind a loopback port");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the graph test server did not start");
        }
        std::this_thread::yield();
    }
}

GraphTestServer::~GraphTestServer() {
    // Stopping makes listen_after_bind return, which lets the join finish before the members the
    // handlers use are destroyed.
    server_.stop();
    thread_.join();
}

std::string GraphTestServer::GraphAddress() const {
    return fmt::format("http://127.0.0.1:{}/graph/", port_);
}

std::vector<GraphTestServer::Received> GraphTestServer::ReceivedRequests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool GraphTestServer::IsRevoked(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return revoked_.contains(token);
}

void GraphTestServer::Record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    std::string target = request.path;
    if (!request.params.empty()) {
        target += "?";
        for (const auto& [name, value] : request.params) {
            // The first parameter follows the "?" directly and later ones get an "&", as in
            // /graph/me?a=1&b=2.
            target += (target.back() == '?' ? "" : "&") + name + "=" + value;
        }
    }
    received_.push_back({request.method, target, request.get_header_value("Authorization"), request.body});
}

// Takes no lock, so the caller must hold mutex_ for the call and for as long as it uses the
// returned pointer, which points into userOfToken_.
const std::string* GraphTestServer::UserOf(const httplib::Request& request,
                                           httplib::Response& response) const {
    const std::string authorization = request.get_header_value("Authorization");
    if (!authorization.starts_with("Bearer ")) {
        Fail(response, 401, 190, "An access token is required to request this resource.");
        return nullptr;
    }
    const std::string token = authorization.substr(7);
    const auto found = userOfToken_.find(token);
    if (found == userOfToken_.end()) {
        Fail(response, 401, 190, "Invalid OAuth access token.");
        return nullptr;
    }
    // Revoking leaves the token in userOfToken_, which is why it reaches this check and gets its
    // own message instead of the one for an unknown token.
    if (revoked_.contains(token)) {
        Fail(response, 401, 190, "The access token has been revoked.");
        return nullptr;
    }
    return &found->second;
}

}  // namespace platform::social::testing
