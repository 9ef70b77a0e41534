/*
 * Feeds the HTTP library one request from bytes already buffered and, when no limit was given,
 * from the socket until a deadline, and gathers the answer's writes for sending. Reads move a
 * position through the shared buffer, whose served bytes are cut off by DropServed at the end. The
 * destructor sends nothing, so the owner must call Flush after the last write. The buffer and the
 * remote address are held by reference and must outlive the stream.
 */
#include "server/BufferedSocketStream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

constexpr size_t kReadBytes = 16384;

thread_local const BufferedSocketStream* tCurrent = nullptr;

int WaitFor(socket_t socket, short events, int timeoutMs) {
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // A signal only interrupts the wait, so it starts again; a result of 0 means the time ran
        // out.
        if (ready >= 0 || errno != EINTR) {
            return ready;
        }
    }
}

}  // namespace

BufferedSocketStream::BufferedSocketStream(socket_t socket, std::string& buffer, size_t limit,
                                           Clock::time_point deadline, std::chrono::milliseconds writeTimeout,
                                           const std::string& remoteAddress, int remotePort)
    : socket_(socket),
      buffer_(buffer),
      limit_(limit),
      deadline_(deadline),
      writeTimeout_(writeTimeout),
      remoteAddress_(remoteAddress),
      remotePort_(remotePort) {
    tCurrent = this;
}

BufferedSocketStream::~BufferedSocketStream() {
    // A stream built later on this thread may have taken the slot over, and destroying this one
    // must not clear it.
    if (tCurrent == this) {
        tCurrent = nullptr;
    }
}

std::string BufferedSocketStream::CurrentFault() {
    return tCurrent != nullptr ? tCurrent->fault_ : std::string();
}

bool BufferedSocketStream::is_readable() const {
    return consumed_ < (limit_ > 0 ? limit_ : buffer_.size()) || (limit_ == 0 && fault_.empty());
}

ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
    // A framed request never touches the socket: at the limit, taken is 0, which the caller gets
    // as the end of the data.
    if (limit_ > 0) {
        const size_t taken = std::min(size, limit_ - consumed_);
        std::memcpy(ptr, buffer_.data() + consumed_, taken);
        consumed_ += taken;
        return static_cast<ssize_t>(taken);
    }
    while (consumed_ >= buffer_.size()) {
        // What was written goes out before waiting, since a client may hold its body back until it
        // sees an interim answer. An earlier fault is final.
        if (!fault_.empty() || !Flush()) {
            return -1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        // A negative result from the wait is let through, so that recv gets to report the error.
        if (left.count() <= 0 || WaitFor(socket_, POLLIN, static_cast<int>(left.count())) == 0) {
            timedOut_ = true;
            fault_ = "the request's body did not arrive in time";
            return -1;
        }
        char chunk[kReadBytes];
        const ssize_t received = ::recv(socket_, chunk, sizeof(chunk), 0);
        if (received > 0) {
            buffer_.append(chunk, static_cast<size_t>(received));
        }
        if (received == 0) {
            fault_ = "the connection closed before the request's body was complete";
            return -1;
        }
        // These three are not faults: the loop waits again, still bound by the deadline.
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            fault_ = std::string("the connection failed while reading the body: ") + std::strerror(errno);
            return -1;
        }
    }
    const size_t taken = std::min(size, buffer_.size() - consumed_);
    std::memcpy(ptr, buffer_.data() + consumed_, taken);
    consumed_ += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
    constexpr size_t kGathered = 65536;
    written_.append(ptr, size);
    // The full size is reported even while the bytes are only gathered, so a send failure surfaces
    // at a later write or Flush.
    if (written_.size() >= kGathered && !Flush()) {
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool BufferedSocketStream::Flush() {
    size_t sent = 0;
    while (sent < written_.size() && !writeFailed_) {
        // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE, which ends the process by
        // default.
        const ssize_t count = ::send(socket_, written_.data() + sent, written_.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // A client that does not read its answer gives up its connection after the write timeout.
            if (WaitFor(socket_, POLLOUT, static_cast<int>(writeTimeout_.count())) <= 0) {
                writeFailed_ = true;
            }
        } else {
            writeFailed_ = true;
        }
    }
    // After a failure the unsent rest is discarded too, and the failure stays set, so later calls
    // drop their bytes and return false.
    written_.clear();
    return !writeFailed_;
}

void BufferedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = remoteAddress_;
    port = remotePort_;
}

void BufferedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof(host), service,
                      sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

void BufferedSocketStream::DropServed() {
    // A framed request is dropped to its full length even if part of it was left unread; otherwise
    // the next request would start inside its body.
    buffer_.erase(0, limit_ > 0 ? limit_ : consumed_);
    consumed_ = 0;
    limit_ = 0;
}

}  // namespace server
