#include "server/http/ConnectionHub.h"

#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/http/BufferedSocketStream.h"

namespace server {
namespace {

// A refused or answered connection: what the client still sends is read and dropped for this long, so
// that closing does not reset the connection before the client has read the answer.
constexpr auto kDrainTime = std::chrono::seconds(1);
// Over its share, a client is answered once its head is in, or closed without a word after this.
constexpr auto kRefusalWait = std::chrono::seconds(2);
constexpr auto kLongestPoll = std::chrono::milliseconds(1000);
constexpr auto kLingerSlice = std::chrono::milliseconds(5);
constexpr size_t kLargeRequest = 1 << 20;

// Appends what the socket has to the buffer, as recv answers.
ssize_t Receive(socket_t socket, std::string& buffer) {
    char chunk[16384];
    const ssize_t received = ::recv(socket, chunk, sizeof(chunk), 0);
    if (received > 0) {
        buffer.append(chunk, static_cast<size_t>(received));
    }
    return received;
}

int Milliseconds(std::chrono::steady_clock::duration duration) {
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
}

}  // namespace

struct ConnectionHub::Connection {
    socket_t socket = INVALID_SOCKET;
    std::string address;
    int port = 0;
    std::string buffer;
    // A request's first bytes have arrived; `deadline` is then the whole request's.
    bool began = false;
    // Over its address's share: answered 429 once its head is in.
    bool refused = false;
    // Answered and half closed; read and dropped until the client closes or `deadline`.
    bool draining = false;
    Clock::time_point deadline;
    size_t served = 0;
    // "100 Continue" was sent for the body being waited for.
    bool continued = false;
};

ConnectionHub::ConnectionHub(Limits limits, Serve serve, Refuse refuse)
    : limits_(limits), serve_(std::move(serve)), refuse_(std::move(refuse)) {
    // Descriptors are kept back for the database files, the log and the clients being accepted.
    constexpr size_t kReserved = 256;
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const size_t usable =
            files.rlim_cur > 2 * kReserved ? files.rlim_cur - kReserved : files.rlim_cur / 2;
        limits_.connections = std::min(limits_.connections, usable);
        limits_.connectionsPerAddress = std::min(limits_.connectionsPerAddress, limits_.connections);
    }
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    poller_ = std::thread([this] { Poll(); });
    for (size_t i = 0; i < std::max<size_t>(limits_.workers, 1); ++i) {
        workers_.emplace_back([this] { Work(); });
    }
}

ConnectionHub::~ConnectionHub() {
    Stop();
}

void ConnectionHub::Stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    Wake();
    poller_.join();
    {
        std::lock_guard lock(jobsMutex_);
        workersStop_ = true;
    }
    jobsReady_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
    std::lock_guard lock(incomingMutex_);
    for (auto& connection : incoming_) {
        Close(std::move(connection));
    }
    incoming_.clear();
    if (wake_ >= 0) {
        ::close(wake_);
        wake_ = -1;
    }
}

void ConnectionHub::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof(one));
}

void ConnectionHub::Adopt(socket_t socket) {
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    // Answers go out as soon as they are written, as the library would set.
    int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        char host[NI_MAXHOST];
        char service[NI_MAXSERV];
        if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof(host), service,
                          sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            connection->address = host;
            connection->port = std::atoi(service);
        }
    }
    size_t ofAddress = 0;
    {
        std::lock_guard lock(addressesMutex_);
        ofAddress = ++perAddress_[connection->address];
    }
    ++open_;
    if (ofAddress > 2 * limits_.connectionsPerAddress) {
        // Far over its share: not worth a buffer or an answer.
        Close(std::move(connection));
        return;
    }
    const auto now = Clock::now();
    connection->refused = ofAddress > limits_.connectionsPerAddress;
    connection->deadline =
        now + (connection->refused ? std::chrono::duration_cast<Clock::duration>(kRefusalWait)
                                   : std::chrono::duration_cast<Clock::duration>(limits_.idleTimeout));
    GiveBack(std::move(connection));
}

void ConnectionHub::GiveBack(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(incomingMutex_);
        if (!stopping_) {
            incoming_.push_back(std::move(connection));
        }
    }
    if (connection) {
        Close(std::move(connection));
        return;
    }
    Wake();
}

void ConnectionHub::Close(std::unique_ptr<Connection> connection) {
    ::close(connection->socket);
    {
        std::lock_guard lock(addressesMutex_);
        const auto found = perAddress_.find(connection->address);
        if (found != perAddress_.end() && --found->second == 0) {
            perAddress_.erase(found);
        }
    }
    --open_;
}

void ConnectionHub::Answer(Connection& connection, int status, const std::string& message,
                           const std::string& method, const std::string& target) {
    const std::string answer = refuse_(status, message, method, target);
    // A few hundred bytes into a socket's empty send buffer: written at once, or the client is gone.
    [[maybe_unused]] const auto sent = ::send(connection.socket, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::shutdown(connection.socket, SHUT_WR);
    connection.draining = true;
    connection.buffer.clear();
    connection.deadline = Clock::now() + kDrainTime;
}

bool ConnectionHub::Advance(std::unique_ptr<Connection>& connection, Clock::time_point now,
                            bool closedByPeer) {
    if (!connection->draining && !connection->began && connection->served == 0 && !connection->refused &&
        !closedByPeer && now >= connection->deadline) {
        // Connected and never asked for anything: told why before it is cut. A kept-alive connection
        // is closed without a word, as clients expect, since an answer might cross their next request.
        Answer(*connection, 408,
               fmt::format("the connection was idle for {:g} s",
                           static_cast<double>(limits_.idleTimeout.count()) / 1000),
               "", "");
        return true;
    }
    if (connection->draining || !connection->began) {
        if (closedByPeer || now >= connection->deadline) {
            Close(std::move(connection));
            return false;
        }
        return true;
    }
    const auto framing = RequestFraming::Examine(connection->buffer, limits_.maximumBodyBytes);
    switch (framing.state) {
        case RequestFraming::State::Fault:
            Answer(*connection, framing.status, framing.message, framing.method, framing.target);
            return true;
        case RequestFraming::State::Complete:
            if (connection->refused) {
                Answer(*connection, 429,
                       fmt::format("too many connections from this address; at most {} at once",
                                   limits_.connectionsPerAddress),
                       framing.method, framing.target);
                return true;
            }
            {
                std::lock_guard lock(jobsMutex_);
                const size_t bytes = connection->buffer.size();
                handedBytes_ += bytes;
                jobs_.push_back({std::move(connection), framing, bytes});
                ++queued_;
            }
            jobsReady_.notify_one();
            return false;
        case RequestFraming::State::Incomplete:
            break;
    }
    if (framing.headLength > 0 && !connection->continued && framing.expectsContinue) {
        // The client waits for this before it sends the body that the request is served with.
        connection->continued = true;
        constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const auto sent =
            ::send(connection->socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
    }
    if (closedByPeer) {
        Answer(*connection, 400,
               framing.chunked ? std::string("the connection closed before the chunked body was complete")
               : framing.headLength > 0
                   ? fmt::format("the body ended after {} of its Content-Length {} bytes",
                                 connection->buffer.size() - framing.headLength, framing.contentLength)
                   : std::string("the connection closed before the request's head was complete"),
               framing.method, framing.target);
        Close(std::move(connection));
        return false;
    }
    if (now >= connection->deadline) {
        Answer(*connection, connection->refused ? 429 : 408,
               connection->refused ? fmt::format("too many connections from this address; at most {} at once",
                                                 limits_.connectionsPerAddress)
                                   : fmt::format("the request's head and body did not arrive within {:g} s",
                                                 static_cast<double>(limits_.requestDeadline.count()) / 1000),
               framing.method, framing.target);
    }
    return true;
}

void ConnectionHub::CloseIdleOverLimit() {
    if (open_ <= limits_.connections) {
        return;
    }
    // The longest idle first: they hold only a descriptor, but descriptors run out too.
    std::vector<size_t> idle;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        if (!waiting_[i]->began) {
            idle.push_back(i);
        }
    }
    std::sort(idle.begin(), idle.end(),
              [&](size_t a, size_t b) { return waiting_[a]->deadline < waiting_[b]->deadline; });
    for (const size_t i : idle) {
        if (open_ <= limits_.connections) {
            break;
        }
        Close(std::move(waiting_[i]));
    }
    std::erase(waiting_, nullptr);
}

void ConnectionHub::Poll() {
    std::vector<pollfd> polled;
    std::vector<std::unique_ptr<Connection>> arrived;
    while (!stopping_) {
        {
            std::lock_guard lock(incomingMutex_);
            arrived.swap(incoming_);
        }
        auto now = Clock::now();
        for (auto& connection : arrived) {
            // A connection given back may hold its next request already.
            if (Advance(connection, now, false)) {
                waiting_.push_back(std::move(connection));
            }
        }
        arrived.clear();
        CloseIdleOverLimit();

        polled.assign(1, pollfd{wake_, POLLIN, 0});
        auto wait = std::chrono::duration_cast<Clock::duration>(kLongestPoll);
        // Requests waiting for a busy worker hold their bytes too: with slow workers, the bodies
        // read and queued would otherwise have no bound.
        size_t buffered = handedBytes_;
        for (const auto& connection : waiting_) {
            buffered += connection->buffer.size();
        }
        // Past the budget, bodies on their way are read no further until others have been served:
        // their senders wait, and meet their deadline if nothing frees.
        const bool overBudget = buffered > limits_.bufferedBytes;
        for (const auto& connection : waiting_) {
            const bool paused = overBudget && connection->buffer.size() > RequestFraming::kMaximumHeadBytes;
            polled.push_back(pollfd{connection->socket, static_cast<short>(paused ? 0 : POLLIN), 0});
            wait = std::min(wait, connection->deadline - now);
        }
        const int ready = ::poll(polled.data(), polled.size(), Milliseconds(wait) + 1);
        if (ready < 0 && errno != EINTR) {
            platform::log::Error("server - polling the connections failed: errno {}", errno);
        }
        if (polled[0].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof(count));
        }
        now = Clock::now();
        for (size_t i = 0; i < waiting_.size(); ++i) {
            auto& connection = waiting_[i];
            bool closedByPeer = false;
            if (ready > 0 && polled[i + 1].revents != 0) {
                // Saturating: the library's default body limit is the largest size_t.
                const size_t ceiling =
                    limits_.maximumBodyBytes >= SIZE_MAX - RequestFraming::kMaximumHeadBytes - 1
                        ? SIZE_MAX
                        : RequestFraming::kMaximumHeadBytes + limits_.maximumBodyBytes + 1;
                for (;;) {
                    if (connection->draining) {
                        connection->buffer.clear();
                    } else if (connection->buffer.size() >= ceiling) {
                        break;
                    }
                    const ssize_t received = Receive(connection->socket, connection->buffer);
                    if (received > 0) {
                        if (!connection->began && !connection->draining) {
                            connection->began = true;
                            connection->deadline =
                                now + std::chrono::duration_cast<Clock::duration>(limits_.requestDeadline);
                        }
                        continue;
                    }
                    closedByPeer =
                        received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                    break;
                }
                if (connection->draining) {
                    connection->buffer.clear();
                }
            }
            try {
                Advance(connection, now, closedByPeer);
            } catch (const std::exception& error) {
                platform::log::Error("server - a connection failed: {}", error.what());
                if (connection) {
                    Close(std::move(connection));
                }
            }
        }
        std::erase(waiting_, nullptr);
    }
    for (auto& connection : waiting_) {
        Close(std::move(connection));
    }
    waiting_.clear();
}

bool ConnectionHub::WorkersShort() {
    // Only when a request would otherwise wait: a waiting worker takes it at once.
    return queued_.load(std::memory_order_relaxed) > idle_.load(std::memory_order_relaxed);
}

void ConnectionHub::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            ++idle_;
            jobsReady_.wait(lock, [&] { return workersStop_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            --queued_;
        }
        ServeConnection(std::move(job.connection), std::move(job.framing));
        handedBytes_ -= job.bytes;
    }
}

void ConnectionHub::ServeConnection(std::unique_ptr<Connection> connection, RequestFraming framing) {
    for (;;) {
        const bool last = stopping_ || ++connection->served >= limits_.requestsPerConnection;
        bool closed = false;
        bool served = false;
        bool faulted = false;
        {
            BufferedSocketStream stream(connection->socket, connection->buffer, framing.length,
                                        limits_.writeTimeout, connection->address, connection->port);
            try {
                served = serve_(stream, last, closed) && stream.Flush();
            } catch (const std::exception& error) {
                platform::log::Error("server - serving a request failed: {}", error.what());
            } catch (...) {
                platform::log::Error("server - serving a request failed");
            }
            faulted = stream.writeFailed();
            stream.DropServed();
        }
        if (framing.length > kLargeRequest) {
            // What a large body was built into is many small blocks, which the allocator would keep
            // in this worker's arena; a burst of such requests kept hundreds of megabytes for good.
            malloc_trim(0);
        }
        if (!served || closed || last || faulted) {
            Close(std::move(connection));
            return;
        }
        // The next request: served here while it follows at once and nobody waits for a worker.
        auto now = Clock::now();
        connection->began = !connection->buffer.empty();
        connection->continued = false;
        connection->deadline = now + std::chrono::duration_cast<Clock::duration>(
                                         connection->began ? limits_.requestDeadline : limits_.idleTimeout);
        const auto lingerEnd = now + limits_.linger;
        for (;;) {
            framing = RequestFraming::Examine(connection->buffer, limits_.maximumBodyBytes);
            if (framing.state == RequestFraming::State::Complete) {
                break;
            }
            if (framing.state == RequestFraming::State::Fault || stopping_ || now >= lingerEnd ||
                WorkersShort()) {
                GiveBack(std::move(connection));
                return;
            }
            pollfd entry{connection->socket, POLLIN, 0};
            if (::poll(&entry, 1,
                       Milliseconds(std::min<Clock::duration>(kLingerSlice, lingerEnd - now)) + 1) > 0) {
                const ssize_t received = Receive(connection->socket, connection->buffer);
                if (received == 0 ||
                    (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    // Closed between requests, or in the middle of one: the polling thread tells which.
                    if (connection->buffer.empty()) {
                        Close(std::move(connection));
                        return;
                    }
                    GiveBack(std::move(connection));
                    return;
                }
                if (received > 0 && !connection->began) {
                    connection->began = true;
                    connection->deadline =
                        Clock::now() + std::chrono::duration_cast<Clock::duration>(limits_.requestDeadline);
                }
            }
            now = Clock::now();
        }
    }
}

}  // namespace server
