#include "faultproxy/FaultProxy.h"

#include <sys/socket.h>

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace faultproxy {
namespace {

constexpr std::string_view kProgram = "tarrowin-fault-proxy";

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Headers about one hop, which each side of the proxy writes for itself, and those of httplib's own
// making (the addresses of a connection). Encodings go too: the client side decodes what it receives.
// An "Expect: 100-continue" was answered on the caller's side already.
bool IsHopHeader(const std::string& name) {
    static constexpr std::array<std::string_view, 14> kHop = {
        "connection",  "keep-alive",  "transfer-encoding", "content-length",   "host",
        "te",          "upgrade",     "accept-encoding",   "content-encoding", "expect",
        "remote_addr", "remote_port", "local_addr",        "local_port",
    };
    return std::find(kHop.begin(), kHop.end(), Lowered(name)) != kHop.end();
}

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// Shuts the accepted connection between the two ports, so that the caller gets no byte of an answer.
// cpp-httplib hands a handler no socket: the connection is found among the process's descriptors by
// its two ends. The descriptor stays open for the library to close, so it cannot be reused meanwhile.
bool ShutConnection(int localPort, int remotePort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int descriptor = -1;
        try {
            descriptor = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage remote{};
        socklen_t localSize = sizeof(local);
        socklen_t remoteSize = sizeof(remote);
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) {
            continue;
        }
        if (PortOf(local) == localPort && PortOf(remote) == remotePort) {
            return shutdown(descriptor, SHUT_RDWR) == 0;
        }
    }
    return false;
}

}  // namespace

std::string FaultProxy::FunctionOf(const std::string& path) {
    static const std::regex kInvocation(R"(^/2015-03-31/functions/([^/]+)/invocations$)");
    std::smatch match;
    return std::regex_match(path, match, kInvocation) ? match[1].str() : std::string();
}

platform::Result<std::unique_ptr<FaultProxy>> FaultProxy::Start(Options options) {
    if (!options.target.starts_with("http://") ||
        options.target.size() <= std::string_view("http://").size()) {
        return platform::Error{
            fmt::format("the target '{}' is not an http:// address with a host", options.target)};
    }
    while (options.target.ends_with('/')) {
        options.target.pop_back();
    }
    std::unique_ptr<FaultProxy> proxy(new FaultProxy(std::move(options)));
    httplib::Server& server = proxy->server_;
    const size_t threads = proxy->options_.workerThreads;
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(threads);
    };
    // Stopping waits for the kept-alive connections, each holding a worker, to go idle this long.
    server.set_keep_alive_timeout(1);
    auto handle = [raw = proxy.get()](const httplib::Request& request, httplib::Response& response) {
        raw->Handle(request, response);
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Put(".*", handle);
    server.Patch(".*", handle);
    server.Delete(".*", handle);
    server.Options(".*", handle);
    // Only loopback: this is a test tool, and what it forwards is a player's credential.
    const std::string host = "127.0.0.1";
    if (proxy->options_.port == 0) {
        proxy->port_ = server.bind_to_any_port(host);
    } else if (server.bind_to_port(host, proxy->options_.port)) {
        proxy->port_ = proxy->options_.port;
    }
    if (proxy->port_ <= 0) {
        return platform::Error{fmt::format("cannot listen on {}:{}", host, proxy->options_.port)};
    }
    proxy->serving_ = std::thread([raw = proxy.get()] { raw->server_.listen_after_bind(); });
    // A stop() issued before the accept loop runs would be lost, so wait until it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return platform::Error{"the proxy's HTTP server did not start within 10 s"};
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return proxy;
}

FaultProxy::FaultProxy(Options options) : options_(std::move(options)) {}

FaultProxy::~FaultProxy() {
    Stop();
}

std::string FaultProxy::BaseUrl() const {
    return fmt::format("http://127.0.0.1:{}", port_);
}

void FaultProxy::SetRules(FaultRules rules) {
    std::lock_guard lock(mutex_);
    options_.rules = std::move(rules);
}

std::map<std::string, FunctionCounts> FaultProxy::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void FaultProxy::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    if (serving_.joinable()) {
        serving_.join();
    }
}

void FaultProxy::Log(const std::string& line) const {
    if (options_.log) {
        options_.log(line);
    }
}

void FaultProxy::Wait(std::chrono::milliseconds delay) {
    if (delay <= std::chrono::milliseconds::zero()) {
        return;
    }
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, delay, [this] { return stopping_; });
}

void FaultProxy::Handle(const httplib::Request& request, httplib::Response& response) {
    const std::string function = FunctionOf(request.path);
    if (function.empty()) {
        Forward(request, response);
        return;
    }
    FaultRule rule;
    int call = 0;
    {
        std::lock_guard lock(mutex_);
        rule = options_.rules.For(function);
        call = ++counts_[function].calls;
    }
    const bool fail = rule.failEvery > 0 && call % rule.failEvery == 0;
    const bool lose = !fail && rule.loseEvery > 0 && call % rule.loseEvery == 0;
    if (!fail) {
        Forward(request, response);
    }
    Wait(rule.delay);
    if (!fail && !lose) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ++(fail ? counts_[function].failed : counts_[function].lost);
    }
    Log(fail ? fmt::format("{} call {}: failed, not forwarded", function, call)
             : fmt::format("{} call {}: the target answered {}; the answer is lost", function, call,
                           response.status));
    Lose(request, response);
}

void FaultProxy::Lose(const httplib::Request& request, httplib::Response& response) {
    if (options_.lossShape == LossShape::Close && ShutConnection(request.local_port, request.remote_port)) {
        // Nothing more reaches the caller; the library finds the connection shut and closes it.
        return;
    }
    response = httplib::Response();
    response.status = 502;
    response.set_content(
        fmt::format("{}: the answer was lost on its way (a fault injected for a test)\n", kProgram),
        "text/plain; charset=utf-8");
}

void FaultProxy::Forward(const httplib::Request& request, httplib::Response& response) {
    httplib::Client client(options_.target);
    // The target is forwarded as it came, already encoded.
    client.set_url_encode(false);
    client.set_connection_timeout(std::chrono::seconds(5));
    // Longer than any answer of the backend takes; the caller has a timeout of its own.
    client.set_read_timeout(std::chrono::seconds(120));
    client.set_write_timeout(std::chrono::seconds(30));

    httplib::Request forwarded;
    forwarded.method = request.method;
    forwarded.path = request.target;
    for (const auto& [name, value] : request.headers) {
        if (!IsHopHeader(name)) {
            forwarded.headers.emplace(name, value);
        }
    }
    // A signed call covers the host it was sent to, so the target sees that host too.
    if (request.has_header("Host")) {
        forwarded.headers.emplace("Host", request.get_header_value("Host"));
    }
    forwarded.body = request.body;
    auto answer = client.send(forwarded);
    if (!answer) {
        Log(fmt::format("{} {}: the target did not answer: {}", request.method, request.path,
                        httplib::to_string(answer.error())));
        response.status = 502;
        response.set_content(fmt::format("{}: the target {} did not answer: {}\n", kProgram, options_.target,
                                         httplib::to_string(answer.error())),
                             "text/plain; charset=utf-8");
        return;
    }
    response.status = answer->status;
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : answer->headers) {
        if (Lowered(name) == "content-type") {
            contentType = value;
        } else if (!IsHopHeader(name)) {
            response.headers.emplace(name, value);
        }
    }
    response.set_content(answer->body, contentType);
}

}  // namespace faultproxy
