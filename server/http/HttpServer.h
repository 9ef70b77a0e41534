#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <httplib.h>

#include "server/http/ConnectionHub.h"

namespace server {

// cpp-httplib's server, with the connections kept by a ConnectionHub instead of a thread each: a
// request is handed to a worker only once it has arrived whole, within a deadline, so slow or idle
// clients cannot take the workers from the others. The library still reads, routes and writes each
// request. Also a longer queue of connections waiting to be accepted: the library listens with a
// backlog of 5, so a burst of clients connecting at once (a game starting several requests together,
// a load test opening its connections) loses SYNs and waits a full second for the retransmission.
class HttpServer : public httplib::Server {
  public:
    HttpServer();
    ~HttpServer() override;

    // Before listening. The body limit, keep-alive count and timeouts set on the library are used too.
    void SetLimits(const ConnectionHub::Limits& limits) { limits_ = limits; }

    // In place of set_error_handler / set_logger: these also answer and log the requests refused
    // before they reach the library (bad framing, a missed deadline, too many connections), and an
    // exception from them ends only that answer.
    void SetErrorHandler(HandlerWithResponse handler);
    void SetLogger(httplib::Logger logger);

    // For the error handler: what was wrong with the request being refused, when the connection
    // found out before the library read it ("the request line is over 8192 bytes", "the body ended
    // after 3 of its Content-Length 10 bytes"); empty when the library refused it itself.
    static std::string RequestFault();

    // Call after binding. Listening again on a bound socket only resizes its queue.
    bool WidenBacklog(int backlog = SOMAXCONN) { return ::listen(svr_sock_, backlog) == 0; }
    // Closes a socket bound but never served; stop() only closes a running server's.
    void CloseUnserved() {
        if (!is_running() && svr_sock_ != INVALID_SOCKET) {
            ::close(svr_sock_.exchange(INVALID_SOCKET));
        }
    }

  private:
    class HubQueue;

    bool process_and_close_socket(socket_t socket) override;
    std::string Refusal(int status, const std::string& message, const std::string& method,
                        const std::string& target);

    ConnectionHub::Limits limits_;
    HandlerWithResponse errorHandler_;
    httplib::Logger logger_;
    ConnectionHub* hub_ = nullptr;
};

}  // namespace server
