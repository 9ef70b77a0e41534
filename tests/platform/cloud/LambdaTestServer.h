#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace platform::cloud::testing {

// The function service's invoke endpoint on a loopback ephemeral port, for the adapter's tests: each
// function name (as the server decodes it) has a canned response, and every request is recorded with
// its raw target. A function scripted as held answers only when released or when the server stops.
class LambdaTestServer {
  public:
    struct Canned {
        int status = 200;
        httplib::Headers headers;
        std::string body;
        bool hold = false;
    };
    struct Received {
        std::string target;
        std::string method;
        httplib::Headers headers;
        std::string body;
    };

    LambdaTestServer();
    ~LambdaTestServer();
    LambdaTestServer(const LambdaTestServer&) = delete;
    LambdaTestServer& operator=(const LambdaTestServer&) = delete;

    std::string Endpoint() const;
    void Script(std::string functionName, Canned canned);
    std::vector<Received> ReceivedRequests() const;
    void ReleaseHeld();

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    std::map<std::string, Canned, std::less<>> canned_;
    std::vector<Received> received_;
};

}  // namespace platform::cloud::testing
