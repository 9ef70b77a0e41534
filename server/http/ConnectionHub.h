#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <httplib.h>

#include "server/http/RequestFraming.h"

namespace server {

// The server's connections, so that no client holds a worker while it is slow or idle. One thread
// polls every connection that has no complete request yet: it gathers the request's head and body
// within a deadline, and only then hands the connection to a worker. A worker answers, keeps the
// connection while the next request follows at once and no request would wait for a worker, and
// otherwise gives it back to the polling thread. Bad framing, a missed deadline and a client over
// its share of connections are answered there too.
class ConnectionHub {
  public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        size_t workers = 64;
        // The head and body of one request must arrive within this, however they trickle in.
        std::chrono::milliseconds requestDeadline{10000};
        // Open connections of one client address; beyond it a connection is answered 429. Both are
        // lowered to what the process's descriptor limit allows.
        size_t connectionsPerAddress = 4096;
        // All open connections; beyond it the longest idle ones are closed first.
        size_t connections = 16384;
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
        size_t requestsPerConnection = 100000;
        size_t maximumBodyBytes = 6291456;
        // The bytes of requests still arriving, over all connections: what many large bodies sent
        // slowly at once may take.
        size_t bufferedBytes = 256u << 20;
        // How long a worker waits for a kept-alive client's next request before giving the
        // connection back, when no other connection is waiting for a worker.
        std::chrono::milliseconds linger{50};
    };

    // Serves one framed request on the stream (the library's request processing).
    using Serve = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;
    // The whole answer (status line, headers, body) to a request refused before it was served.
    using Refuse = std::function<std::string(int status, const std::string& message,
                                             const std::string& method, const std::string& target)>;

    ConnectionHub(Limits limits, Serve serve, Refuse refuse);
    ~ConnectionHub();
    ConnectionHub(const ConnectionHub&) = delete;
    ConnectionHub& operator=(const ConnectionHub&) = delete;

    // Takes over an accepted socket.
    void Adopt(socket_t socket);
    // Closes every waiting connection, lets the workers finish the requests they serve, joins.
    void Stop();

  private:
    struct Connection;
    struct Job {
        std::unique_ptr<Connection> connection;
        RequestFraming framing;
        // Its buffer's bytes when handed over, counted in the budget until its worker is done.
        size_t bytes = 0;
    };

    void Poll();
    // What to do with a waiting connection after reading; false once it left the waiting list.
    bool Advance(std::unique_ptr<Connection>& connection, Clock::time_point now, bool closedByPeer);
    void Answer(Connection& connection, int status, const std::string& message, const std::string& method,
                const std::string& target);
    void Work();
    void ServeConnection(std::unique_ptr<Connection> connection, RequestFraming framing);
    void GiveBack(std::unique_ptr<Connection> connection);
    void Close(std::unique_ptr<Connection> connection);
    void Wake();
    bool WorkersShort();
    void CloseIdleOverLimit();

    Limits limits_;
    Serve serve_;
    Refuse refuse_;
    int wake_ = -1;
    std::atomic<bool> stopping_ = false;

    std::mutex addressesMutex_;
    std::unordered_map<std::string, size_t> perAddress_;
    std::atomic<size_t> open_ = 0;

    // Handed to the polling thread.
    std::mutex incomingMutex_;
    std::vector<std::unique_ptr<Connection>> incoming_;
    // The polling thread's own.
    std::vector<std::unique_ptr<Connection>> waiting_;
    std::thread poller_;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job> jobs_;
    // jobs_.size() and the workers waiting for one, read by lingering workers without the lock.
    std::atomic<size_t> queued_ = 0;
    std::atomic<size_t> idle_ = 0;
    // The bytes of the connections queued for or held by a worker.
    std::atomic<size_t> handedBytes_ = 0;
    bool workersStop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace server
