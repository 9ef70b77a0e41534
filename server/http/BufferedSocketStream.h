#pragma once

#include <chrono>
#include <string>

#include <httplib.h>

namespace server {

// One request's stream for the library's request reader: the request, read whole into the
// connection's buffer beforehand, and the socket to write the answer to. The request reads as ending
// where it ends, so a body without a length is empty instead of waiting for the connection to close.
class BufferedSocketStream : public httplib::Stream {
  public:
    // `length`: the request's bytes at the start of `buffer`.
    BufferedSocketStream(socket_t socket, std::string& buffer, size_t length,
                         std::chrono::milliseconds writeTimeout, const std::string& remoteAddress,
                         int remotePort);

    bool is_readable() const override { return consumed_ < length_; }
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
    // Drops this request's bytes from the buffer, leaving those of the next.
    void DropServed();
    bool writeFailed() const { return writeFailed_; }

  private:
    socket_t socket_;
    std::string& buffer_;
    size_t length_;
    size_t consumed_ = 0;
    std::chrono::milliseconds writeTimeout_;
    const std::string& remoteAddress_;
    int remotePort_;
    std::string written_;
    bool writeFailed_ = false;
};

}  // namespace server
