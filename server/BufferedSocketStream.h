#pragma once

#include <chrono>
#include <string>

#include <httplib.h>

namespace server {

// One request's stream for the library's request reader: the bytes the connection has buffered
// first, then (for a chunked body) the socket, never past the request's deadline. A request framed
// whole reads as ending where it ends, so a body without a length is empty instead of waiting for the
// connection to close.
class BufferedSocketStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // `limit`: the request's length in `buffer`, or 0 for a request whose body is read from the socket.
    BufferedSocketStream(socket_t socket, std::string& buffer, size_t limit, Clock::time_point deadline,
                         std::chrono::milliseconds writeTimeout, const std::string& remoteAddress,
                         int remotePort);
    ~BufferedSocketStream() override;
    BufferedSocketStream(const BufferedSocketStream&) = delete;
    BufferedSocketStream& operator=(const BufferedSocketStream&) = delete;

    // The fault of the stream this thread is serving a request on, for the error handler that
    // answers it; empty when there is none.
    static std::string CurrentFault();

    bool is_readable() const override;
    bool is_writable() const override { return !writeFailed_; }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // Sends what was written. An answer's writes (its head, its body) are gathered and go out
    // together, in one packet where they fit, rather than one packet and one wake-up of the
    // client each.
    bool Flush();
    // Drops the bytes of this request from the buffer, leaving those of the next.
    void DropServed();
    // Why reading failed, or empty: "the body did not arrive within ...", "the connection closed ...".
    const std::string& fault() const { return fault_; }
    bool timedOut() const { return timedOut_; }
    bool writeFailed() const { return writeFailed_; }

  private:
    socket_t socket_;
    std::string& buffer_;
    size_t limit_;
    size_t consumed_ = 0;
    Clock::time_point deadline_;
    std::chrono::milliseconds writeTimeout_;
    const std::string& remoteAddress_;
    int remotePort_;
    std::string written_;
    std::string fault_;
    bool timedOut_ = false;
    bool writeFailed_ = false;
};

}  // namespace server
