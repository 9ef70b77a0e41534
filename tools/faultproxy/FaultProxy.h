#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "faultproxy/FaultRule.h"
#include "platform/core/Result.h"

namespace faultproxy {

// What the proxy did to one function's calls so far.
struct FunctionCounts {
    int calls = 0;
    int lost = 0;
    int failed = 0;

    bool operator==(const FunctionCounts&) const = default;
};

// An HTTP proxy on a loopback port that forwards every request to a target base address and, for
// the backend functions (POST /2015-03-31/functions/{name}/invocations), injects the faults of a
// slow or lossy network by function name: a delay before the answer, an answer lost after the
// target did the work, a call failed without reaching the target. Everything else is forwarded as
// it is, so a game pointed at the proxy with one base address still finds its configuration, time,
// content and graph.
class FaultProxy {
  public:
    struct Options {
        // The base address requests are forwarded to, e.g. http://127.0.0.1:8080.
        std::string target;
        // 0 picks a free one; Port() tells which.
        int port = 0;
        FaultRules rules;
        LossShape lossShape = LossShape::Close;
        // One line for each fault injected and each request the target did not answer; none unset.
        std::function<void(const std::string& line)> log;
        // Every call being delayed holds one.
        size_t workerThreads = 32;
    };

    // Binds 127.0.0.1 and serves on a thread of its own until Stop() or destruction.
    static platform::Result<std::unique_ptr<FaultProxy>> Start(Options options);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const;

    // Faults for the calls from now on; the counting of calls goes on.
    void SetRules(FaultRules rules);
    std::map<std::string, FunctionCounts> Counts() const;

    // Ends the delays under way (their answers go out at once), stops serving and joins. Idempotent.
    void Stop();

    // The function a request path invokes, decoded; empty for any other path.
    static std::string FunctionOf(const std::string& path);

  private:
    explicit FaultProxy(Options options);

    void Handle(const httplib::Request& request, httplib::Response& response);
    void Forward(const httplib::Request& request, httplib::Response& response);
    void Lose(const httplib::Request& request, httplib::Response& response);
    void Wait(std::chrono::milliseconds delay);
    void Log(const std::string& line) const;

    Options options_;
    httplib::Server server_;
    std::thread serving_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, FunctionCounts> counts_;
};

}  // namespace faultproxy
