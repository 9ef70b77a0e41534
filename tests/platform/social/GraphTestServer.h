#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace platform::social::testing {

// The graph endpoints of docs/graph-protocol.md on a loopback port, just enough for the client tests:
// test-user log-in, "me" with its fields, revoking, and the error answers for a missing, unknown or
// revoked token. Runs on its own thread from construction to destruction.
class GraphTestServer {
  public:
    struct Received {
        std::string method;
        std::string target;  // path and query
        std::string authorization;
        std::string body;
    };

    GraphTestServer();
    ~GraphTestServer();
    GraphTestServer(const GraphTestServer&) = delete;
    GraphTestServer& operator=(const GraphTestServer&) = delete;

    // The graph root, ending with '/'.
    std::string GraphAddress() const;
    std::vector<Received> ReceivedRequests() const;
    bool IsRevoked(const std::string& token) const;

  private:
    void Record(const httplib::Request& request);
    // The user of the request's token; answers the error itself when there is none.
    const std::string* UserOf(const httplib::Request& request, httplib::Response& response) const;

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::map<std::string, std::string> userOfToken_;
    std::set<std::string> revoked_;
    int issued_ = 0;
};

}  // namespace platform::social::testing
