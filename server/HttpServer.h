#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace server {

// cpp-httplib's server with a longer queue of connections waiting to be accepted. The library
// listens with a backlog of 5, so a burst of clients connecting at once (a game starting several
// requests together, a load test opening its connections) loses SYNs and waits a full second for
// the retransmission.
class HttpServer : public httplib::Server {
  public:
    // Call after binding. Listening again on a bound socket only resizes its queue.
    bool WidenBacklog(int backlog = SOMAXCONN) { return ::listen(svr_sock_, backlog) == 0; }
    // Closes a socket bound but never served; stop() only closes a running server's.
    void CloseUnserved() {
        if (!is_running() && svr_sock_ != INVALID_SOCKET) {
            ::close(svr_sock_.exchange(INVALID_SOCKET));
        }
    }
};

}  // namespace server
