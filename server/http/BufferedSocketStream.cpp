/*
 * Serves one request from bytes already in a buffer and gathers the answer before sending it on
 * the socket. Gathered bytes below the 65536 limit stay in written_ until Flush is called, so
 * Flush must follow the last write. DropServed then clears the request out of the shared buffer.
 */
#include "server/http/BufferedSocketStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace server {

BufferedSocketStream::BufferedSocketStream(socket_t socket, std::string& buffer, size_t length,
                                           std::chrono::milliseconds writeTimeout,
                                           const std::string& remoteAddress, int remotePort)
    : socket_(socket),
      buffer_(buffer),
      length_(std::min(length, buffer.size())),
      writeTimeout_(writeTimeout),
      remoteAddress_(remoteAddress),
      remotePort_(remotePort) {}

// Returns 0 once length_ bytes are taken, even if the buffer holds more, so a reader cannot run
// into the bytes after this request.
ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
    const size_t taken = std::min(size, length_ - consumed_);
    std::memcpy(ptr, buffer_.data() + consumed_, taken);
    consumed_ += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
    constexpr size_t kGathered = 65536;
    written_.append(ptr, size);
    // Success may only mean that the bytes were gathered; a send error can surface in a later
    // write or in Flush.
    if (written_.size() >= kGathered && !Flush()) {
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool BufferedSocketStream::Flush() {
    size_t sent = 0;
    while (sent < written_.size() && !writeFailed_) {
        // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t count = ::send(socket_, written_.data() + sent, written_.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // A client that does not read its answer gives up its connection after the write timeout.
            pollfd entry{socket_, POLLOUT, 0};
            // The timeout applies to each wait, not to the whole answer, so a slow client that
            // keeps reading is kept.
            if (::poll(&entry, 1, static_cast<int>(writeTimeout_.count())) <= 0) {
                writeFailed_ = true;
            }
        } else {
            writeFailed_ = true;
        }
    }
    // Unsent bytes are dropped too; writeFailed_ stays set, so later flushes send nothing and
    // return false.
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

// Removes the request whole, unread bytes included, and leaves what came after it at the front of
// the buffer. With length_ at 0, read gives nothing more.
void BufferedSocketStream::DropServed() {
    buffer_.erase(0, length_);
    consumed_ = 0;
    length_ = 0;
}

}  // namespace server
