/*
 * Connects cpp-httplib's accept loop to a ConnectionHub and builds the raw answers for requests
 * refused before the library reads them. When listening starts the library asks new_task_queue for
 * a HubQueue, which creates the hub from the server's limits and publishes it in hub_. Each
 * accepted socket then passes through enqueue and process_and_close_socket to the hub, which calls
 * back into process_request for a request to serve or into Refusal for one to turn away. The
 * wrapped error handler and logger serve both routes, so they must be set before listening.
 */
#include "server/http/HttpServer.h"

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace server {
namespace {

// Set only while Refusal runs its handler and logger. Being per thread, refusals on different
// threads do not see each other's text.
thread_local std::string tRefusal;

const char* Reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return status >= 500 ? "Internal Server Error" : "Bad Request";
    }
}

}  // namespace

// The library's task queue is where each accepted socket goes: this one hands it to the hub, which
// lives exactly as long as the accept loop.
class HttpServer::HubQueue : public httplib::TaskQueue {
  public:
    // The limits are copied here, so a change to the server's settings after listening starts does
    // not reach this hub.
    explicit HubQueue(HttpServer& server) : server_(server) {
        auto limits = server.limits_;
        limits.maximumBodyBytes = server.payload_max_length_;
        limits.idleTimeout = std::chrono::seconds(server.keep_alive_timeout_sec_);
        limits.requestsPerConnection = server.keep_alive_max_count_;
        limits.writeTimeout = std::chrono::seconds(server.write_timeout_sec_) +
                              std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::microseconds(server.write_timeout_usec_));
        hub_ = std::make_unique<ConnectionHub>(
            limits,
            [&server](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
                return server.process_request(stream, closeConnection, connectionClosed, nullptr);
            },
            [&server](int status, const std::string& message, const std::string& method,
                      const std::string& target) { return server.Refusal(status, message, method, target); });
        server.hub_ = hub_.get();
    }

    // Runs the task at once on the accepting thread: it only passes the socket on, so no worker is
    // needed.
    void enqueue(std::function<void()> task) override { task(); }
    // The server's pointer goes first, so that a socket arriving from here on is closed rather
    // than given to a stopping hub.
    void shutdown() override {
        server_.hub_ = nullptr;
        hub_->Stop();
    }

  private:
    HttpServer& server_;
    std::unique_ptr<ConnectionHub> hub_;
};

HttpServer::HttpServer() {
    new_task_queue = [this] {
        return new HubQueue(*this);
    };
}

HttpServer::~HttpServer() = default;

bool HttpServer::process_and_close_socket(socket_t socket) {
    if (hub_ == nullptr) {
        ::close(socket);
        return false;
    }
    hub_->Adopt(socket);
    return true;
}

// An exception becomes Unhandled with an empty body, which makes Refusal fall back to its plain
// text answer.
void HttpServer::SetErrorHandler(HandlerWithResponse handler) {
    errorHandler_ = [handler = std::move(handler)](const httplib::Request& request,
                                                   httplib::Response& response) {
        try {
            return handler(request, response);
        } catch (const std::exception& error) {
            platform::log::Error("server - answering {} {} with {} failed: {}", request.method,
                                 request.path.substr(0, 64), response.status, error.what());
        } catch (...) {
            platform::log::Error("server - answering {} {} with {} failed", request.method,
                                 request.path.substr(0, 64), response.status);
        }
        response.body.clear();
        return HandlerResponse::Unhandled;
    };
    set_error_handler(errorHandler_);
}

void HttpServer::SetLogger(httplib::Logger logger) {
    logger_ = [logger = std::move(logger)](const httplib::Request& request,
                                           const httplib::Response& response) {
        try {
            logger(request, response);
        } catch (const std::exception& error) {
            platform::log::Error("server - logging a request failed: {}", error.what());
        }
    };
    set_logger(logger_);
}

std::string HttpServer::RequestFault() {
    return tRefusal;
}

std::string HttpServer::Refusal(int status, const std::string& message, const std::string& method,
                                const std::string& target) {
    httplib::Request request;
    request.method = method;
    request.target = target;
    // The path is the decoded part before the query, with plus signs kept: "/a%20b?x=1" gives "/a
    // b".
    request.path = httplib::detail::decode_url(target.substr(0, target.find('?')), false);
    httplib::Response response;
    response.status = status;
    // Must precede the handler, which reads it through RequestFault, and is cleared only after the
    // logger has run.
    tRefusal = message;
    if (!errorHandler_ || errorHandler_(request, response) != HandlerResponse::Handled ||
        response.body.empty()) {
        response.set_content(message + "\n", "text/plain; charset=utf-8");
    }
    if (status == 429) {
        response.set_header("Retry-After", "1");
    }
    if (logger_) {
        logger_(request, response);
    }
    tRefusal.clear();
    std::string answer = fmt::format("HTTP/1.1 {} {}\r\n", response.status, Reason(response.status));
    for (const auto& [name, value] : response.headers) {
        // These two are written below instead, from the final body size and with a fixed close, so
        // a handler's own values cannot contradict the answer.
        if (name != "Content-Length" && name != "Connection") {
            answer += name + ": " + value + "\r\n";
        }
    }
    answer += fmt::format("Content-Length: {}\r\nConnection: close\r\n\r\n", response.body.size());
    return answer + response.body;
}

}  // namespace server
