/*
 * Runs an HTTP server that answers function calls, identity pool operations, graph requests,
 * configuration files and game bundles out of one Backend. Start takes the port through Bind, then
 * Open builds the parts the handlers share (backend, call limits, identity pool, optional
 * console), registers the routes and only then starts the listener thread. A function call passes
 * through HandleInvoke, where limits, signature, address and payload are checked before the
 * backend runs the function in a transaction that first asks the identity pool for permission.
 * Answers that a route leaves empty are filled in by the error handler, in the shape that the
 * request's path calls for. Stop ends the listener before the backend, and the destructor calls it
 * too.
 */
#include "server/http/DevServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/bundles/BundleChecksum.h"
#include "platform/device/Guid.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "server/LogMask.h"
#include "server/admin/OperatorToken.h"
#include "server/http/GraphRoutes.h"
#include "server/http/JsonInput.h"
#include "server/http/LambdaProtocol.h"
#include "server/http/TokenCrypto.h"
#include "server/storage/CallRefused.h"
#include "server/storage/EventStore.h"
#include "server/storage/GraphStore.h"
#include "server/storage/IdentityStore.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/Query.h"

namespace server {
namespace {

// The error text in Open spells this limit out as "10 s", so change the two together.
constexpr auto kStartWatchdog = std::chrono::seconds(10);
constexpr const char* kBundleList = "bundlesDebug.txt";
// Compared with the parsed function name, which holds no qualifier. An answered, signed call to
// this function makes HandleInvoke move the caller's identity to the social player.
constexpr const char* kGuestToSocialFunction = "Korvane-dev-GuestToFacebookLogin";

// An HTTP date (RFC 9110 IMF-fixdate).
std::string HttpDate(int64_t unixMs) {
    // The integer division drops the milliseconds: 1700000000999 becomes 1700000000. gmtime_r
    // fills a local struct where gmtime would share one between the worker threads. The day and
    // month names come from the process's locale, which has to stay the C locale for the English
    // names an HTTP date needs.
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof(text), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}
constexpr const char* kBundleExtension = ".bundle";

// Written to disk only where no configuration file exists yet, so a change here does not reach a
// folder that already has one. The lists are spelled out with json::array because nlohmann::json
// otherwise decides from the shape of nested braces whether they make an object or an array.
nlohmann::json DefaultConfiguration() {
    return {{"mustUpdate", "0"},
            {"isLive", "1"},
            {"awsQualifier", ""},
            {"entitiesCompletedEventCap", 10},
            {"sendAdjustEvents", "0"},
            {"useAdTriggers", true},
            {"promos", nlohmann::json::array(
                           {{{"promoName", "bingochests"},
                             {"qualifierOverride", ""},
                             {"isEnabled", true},
                             {"shouldBeOnV2", true},
                             {"requiredToPlay", 3},
                             {"rewards", nlohmann::json::array({{{"num", 1}, {"winAmount", 100}},
                                                                {{"num", 2}, {"winAmount", 250}},
                                                                {{"num", 3}, {"winAmount", 500}}})}}})}};
}

// The content types a function call may carry. curl's default for -d is accepted too, so that a
// call typed by hand works without a header.
bool IsAcceptedContentType(const std::string& type) {
    // Prefixes are compared, so parameters may follow the type: "application/json; charset=utf-8"
    // passes. An absent header reads as an empty string and passes too.
    return type.empty() || type.starts_with("application/json") ||
           type.starts_with("application/x-amz-json") ||
           type.starts_with("application/x-www-form-urlencoded");
}

void SetJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(DumpJson(body), "application/json");
}

// The plain error shape, {"message": ...}, for addresses outside the function and graph protocols,
// whose clients expect shapes of their own.
void SetPlainError(httplib::Response& response, int status, const std::string& message) {
    SetJson(response, status, {{"message", message}});
}

// The function service's error type for a refusal of the HTTP layer.
const char* ServiceErrorType(int status) {
    // The default covers the rest by range: 400 or 405 gives InvalidRequestContentException, 500
    // or 503 gives ServiceException.
    switch (status) {
        case 404:
            return "ResourceNotFoundException";
        case 413:
            return "RequestEntityTooLargeException";
        case 429:
            return "TooManyRequestsException";
        default:
            return status >= 500 ? "ServiceException" : "InvalidRequestContentException";
    }
}

// An existing file is left as it is, whatever it holds, so an operator's edits survive a restart.
// Should the existence check itself fail, the write is tried and its failure reported.
platform::Status WriteIfMissing(const std::filesystem::path& file, const std::string& content) {
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        return {};
    }
    std::ofstream out(file);
    out << content;
    // One check covers both steps: a stream that did not open also fails on the write.
    if (!out) {
        return platform::Error{fmt::format("cannot write {}", file.string())};
    }
    return {};
}

}  // namespace

// When Open fails, the server goes out of scope here and its destructor gives the port back, so a
// caller gets either a running server or an error.
platform::Result<std::unique_ptr<DevServer>> DevServer::Start(ServerOptions options) {
    auto server = Bind(std::move(options));
    if (!server) {
        return server;
    }
    if (auto opened = (*server)->Open(); !opened) {
        return opened.error();
    }
    return server;
}

// Takes the port without answering on it; that begins with Open. Until then port_ is already
// final, so BaseUrl gives the right address.
platform::Result<std::unique_ptr<DevServer>> DevServer::Bind(ServerOptions options) {
    std::unique_ptr<DevServer> server(new DevServer(std::move(options)));
    // Has to come before binding: the socket options are applied when the listening socket is
    // created, and setting them afterwards would not change it.
    server->Configure();
    auto& http = server->http_;
    const auto& host = server->options_.host;
    // Port 0 lets the system pick a free port. The one picked is kept in port_, while
    // options_.port stays 0.
    if (server->options_.port == 0) {
        server->port_ = http.bind_to_any_port(host);
    } else if (http.bind_to_port(host, server->options_.port)) {
        server->port_ = server->options_.port;
    }
    // Covers both ways to fail: bind_to_any_port returns a negative number, and a failed
    // bind_to_port leaves port_ untouched, which relies on port_ starting out at 0 or below.
    if (server->port_ <= 0) {
        return platform::Error{fmt::format(
            "cannot listen on {}:{} (is the port in use, or the host not an address of this machine?)", host,
            server->options_.port)};
    }
    // A shorter queue is no reason to refuse to start, so this only warns.
    if (!http.WidenBacklog()) {
        platform::log::Warning("server - could not lengthen the queue of waiting connections");
    }
    return server;
}

// Each step uses what the ones before it made: the signing key is checked against the database,
// the identity pool takes the key, and the routes refer to the backend, the limits and the
// console.
platform::Status DevServer::Open() {
    // A second pass would replace objects that running handlers use, and assigning to a
    // std::thread that is still joinable ends the process.
    if (backend_ || listener_.joinable()) {
        return platform::Error{"the server is open already"};
    }
    auto backend = Backend::Open(options_.BackendOptions());
    if (!backend) {
        return backend.error();
    }
    backend_ = std::move(backend).value();
    callLimits_ = std::make_unique<CallLimits>(backend_->settings());
    // Needs the backend open, because the key's fingerprint is compared with the one recorded in
    // the database.
    auto signingKey = OpenSigningKey();
    if (!signingKey) {
        return signingKey.error();
    }
    // The pool reaches the database only through the two callbacks given here. Both capture this
    // and use backend_, so the pool must not be called once the backend is gone.
    identityPool_ = std::make_unique<IdentityPool>(
        options_.clock, options_.credentialsTtl,
        [this](std::string_view token) -> platform::Result<std::optional<std::string>> {
            // The same check the graph makes of a token, so a token the graph takes signs in here.
            std::optional<IssuedToken> found;
            // The store is searched by the token's SHA-256 in hex, so the token itself is not what
            // the query carries.
            const auto read =
                backend_->Transact([&](Sql& sql) { found = GraphStore(sql).FindToken(Sha256Hex(token)); });
            // A failed read is an error, while a token that is unknown or revoked is a successful
            // answer with no user. Keep the two apart, or a database fault would look like a bad
            // token.
            if (!read) {
                return read.error();
            }
            if (!found || found->revoked) {
                return std::optional<std::string>();
            }
            return std::optional<std::string>(found->user.userId);
        },
        [this](const std::function<void(Sql&)>& work) { return backend_->Transact(work); },
        std::move(signingKey).value());
    if (auto prepared = PrepareFolders(); !prepared) {
        return prepared;
    }
    // Without a token file there is no console, and AddRoutes then registers neither its pages nor
    // its API nor /metrics.
    if (!options_.operatorTokenFile.empty()) {
        auto token = OperatorToken(options_.operatorTokenFile).Ensure();
        if (!token) {
            return token.error();
        }
        // Kept only when Ensure has just made the token; with an existing token file
        // newOperatorToken_ stays as it was.
        if (token->made) {
            newOperatorToken_ = token->token;
        }
        console_ =
            std::make_unique<ConsoleRoutes>(*backend_, metrics_,
                                            ConsoleRoutes::Options{.pagesFolder = options_.consoleFolder,
                                                                   .tokenFile = options_.operatorTokenFile,
                                                                   .configFolder = options_.configFolder,
                                                                   .databaseBytes = [this] {
                                                                       return DatabaseBytes();
                                                                   }});
    }
    // Comes after the console is made, since AddRoutes looks at console_, and before the listener
    // starts, since the library reads its route lists without a lock while it serves.
    AddRoutes();
    // listen_after_bind blocks until the server is stopped, hence a thread of its own.
    listener_ = std::thread([this] { http_.listen_after_bind(); });
    // A stop() issued before the accept loop runs would be lost, so wait until it does.
    const auto deadline = std::chrono::steady_clock::now() + kStartWatchdog;
    // Polls every 50 microseconds, so a normal start is hardly delayed, and gives up at the
    // deadline. The steady clock keeps a change of the system time from stretching or cutting the
    // wait.
    while (!http_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            return platform::Error{"the HTTP server did not start within 10 s"};
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    platform::log::Info("server - listening on {}", BaseUrl());
    return {};
}

DevServer::DevServer(ServerOptions options) : options_(std::move(options)) {}

// The thread has to be joined before the members go: destroying a joinable std::thread ends the
// process, and the handlers use those members.
DevServer::~DevServer() {
    Stop();
}

// Joins the host as configured with the port really taken, so with port 0 in the options the
// address still works.
std::string DevServer::BaseUrl() const {
    return fmt::format("http://{}:{}", options_.host, port_);
}

// May run more than once, as when a caller stops the server and the destructor follows. The second
// time there is no thread left to join, so the other branch runs and has to bear repetition.
void DevServer::Stop() {
    if (listener_.joinable()) {
        http_.stop();
        listener_.join();
        platform::log::Info("server - stopped");
    } else {
        // Bound but never opened: nobody else lets the port go.
        http_.CloseUnserved();
    }
    // Comes after the join, so the listener has ended before the backend the handlers rely on is
    // stopped.
    if (backend_) {
        backend_->Stop();
    }
}

// A folder that already exists is no error to create_directories, so this can run at each start.
platform::Status DevServer::PrepareFolders() {
    std::error_code error;
    for (const auto& folder : {options_.configFolder, options_.contentFolder}) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return platform::Error{
                fmt::format("cannot create the folder {}: {}", folder.string(), error.message())};
        }
    }
    // The name carries the application version, so a new version gets a file of its own beside the
    // older ones. With version 1.2 it is config1.2.json, a name the /config/ route accepts.
    const auto config = options_.configFolder / fmt::format("config{}.json", TARROWIN_APP_VERSION);
    if (auto written = WriteIfMissing(config, DefaultConfiguration().dump(2) + "\n"); !written) {
        return written;
    }
    return {};
}

void DevServer::Configure() {
    http_.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, with which a second server on the same port
    // starts without complaint and the kernel splits the connections between two databases.
    // SO_REUSEADDR alone still lets a restarted server take its port back at once.
    http_.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // A body over this limit is refused with 413 before a handler sees it, and FaultMessage words
    // the answer.
    http_.set_payload_max_length(options_.maxPayloadBytes);
    // One connection may carry this many requests before the server closes it, which spares a busy
    // client from reconnecting.
    http_.set_keep_alive_max_count(100000);
    // Idle kept-alive connections wait without a worker, so they may wait a while.
    http_.set_keep_alive_timeout(5);
    // Only the worker count is set; the other limits keep their defaults.
    ConnectionHub::Limits limits;
    limits.workers = options_.workerThreads;
    http_.SetLimits(limits);
}

void DevServer::AddRoutes() {
    // The function's label is a single path segment, since the pattern takes no slash. A path with
    // more segments matches no route and ends as a 404 from the error handler.
    http_.Post(R"(/2015-03-31/functions/([^/]+)/invocations)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   HandleInvoke(request, response);
               });

    // Shares its path with the index page below; only the method tells them apart.
    http_.Post("/", [this](const httplib::Request& request, httplib::Response& response) {
        HandleIdentityPool(request, response);
    });

    http_.Get(R"(/config/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        // The route's pattern matches anything, slashes and the empty string included. This check
        // keeps the name a plain file directly in the folder, and it has to stand before
        // ServeFile, which joins the name on as it is.
        if (!IsPlainFileName(name) || !name.starts_with("config") || !name.ends_with(".json")) {
            SetPlainError(response, 400,
                          fmt::format("'{}' is not a configuration file name (config<version>.json)", name));
            return;
        }
        ServeFile(options_.configFolder, name, "application/json", response);
    });

    // Reads the backend's clock, the same one that the Date headers of refusals come from.
    http_.Get("/live/time", [this](const httplib::Request&, httplib::Response& response) {
        SetJson(response, 200, {{"time", backend_->NowMs()}});
    });

    // The body must be a JSON object, but its fields are not read: the country comes from the
    // settings and is the same for each caller.
    http_.Post("/live/geo", [this](const httplib::Request& request, httplib::Response& response) {
        const auto body = ParseJsonInput(request.body);
        if (!body || !body->is_object()) {
            SetPlainError(
                response, 400,
                fmt::format("the body must be a JSON object {{\"UID\": ..., \"gameName\": ...}}; {}",
                            body ? "it is not an object" : body.error().message));
            return;
        }
        SetJson(response, 200, {{"country", backend_->settings().geoCountry}});
    });

    http_.Get(R"(/android/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        if (!IsPlainFileName(name)) {
            SetPlainError(
                response, 400,
                fmt::format("'{}' is not a plain file name (letters, digits, '.', '_', '-'; no folders)",
                            name));
            return;
        }
        // A list the operator put into the folder wins. The made one is served only while no such
        // file exists.
        if (name == kBundleList && !std::filesystem::exists(options_.contentFolder / kBundleList)) {
            response.set_content(MadeBundleList(options_.contentFolder), "text/plain; charset=utf-8");
            return;
        }
        ServeFile(options_.contentFolder, name,
                  name == kBundleList ? "text/plain; charset=utf-8" : "application/octet-stream", response);
    });

    AddGraphRoutes(http_, *backend_);
    if (console_) {
        console_->Add(http_);
    }

    // Read once, as the routes are registered. Without dev mode the address does not exist and
    // answers 404.
    if (options_.devMode) {
        http_.Get("/dev/events", [this](const httplib::Request& request, httplib::Response& response) {
            HandleEvents(request, response);
        });
    }

    http_.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        // The doubled braces come out as single ones, so {{name}} prints as {name}. Of the two
        // placeholders before "Functions:", the first takes the dev line and the second the
        // console line, each empty when that part is off.
        std::string index = fmt::format(
            "Tarrowin development backend\n"
            "  POST /  identity pool: GetId, GetCredentialsForIdentity (X-Amz-Target)\n"
            "  POST /2015-03-31/functions/{{name}}/invocations  (JSON payload, signed)\n"
            "  GET  /config/config{}.json\n"
            "  GET  /live/time\n"
            "  POST /live/geo\n"
            "  GET  /android/bundlesDebug.txt and /android/{{bundle}}\n"
            "  POST /graph/test-users/login, GET /graph/me?fields=..., GET /graph/pictures/{{id}},\n"
            "  DELETE /graph/me/permissions  (docs/graph-protocol.md)\n"
            "{}{}Functions:\n",
            TARROWIN_APP_VERSION, options_.devMode ? "  GET  /dev/events?user=ID&limit=N\n" : "",
            console_ ? "  GET  /admin/  (the operator console; its API under /admin/api/), GET /metrics\n"
                     : "");
        for (const auto& name : backend_->FunctionNames()) {
            index += "  " + name + "\n";
        }
        response.set_content(index, "text/plain; charset=utf-8");
    });

    http_.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr thrown) {
            std::string what = "unknown";
            try {
                // Throwing it again is the only way to look at what an exception_ptr holds.
                // Something that is not a std::exception keeps the text "unknown".
                std::rethrow_exception(thrown);
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            // Logging and building the JSON answer can throw too, for example when memory runs
            // out. The fallback therefore uses fixed text, so that no exception leaves the
            // handler.
            try {
                platform::log::Error("server - {} {} failed: {}", request.method,
                                     GraphPathForLog(request.path), what);
                lambda::SetServiceError(response, 500, "ServiceException", "the server failed: " + what);
            } catch (...) {
                response.status = 500;
                response.set_content("the server failed\n", "text/plain");
            }
        });

    // Statuses the routes did not fill in themselves: no such address, a body over the limit, or a
    // request that could not be read.
    http_.SetErrorHandler([this](const httplib::Request& request, httplib::Response& response) {
        // A body means that a route, or the exception handler, has written its own answer, which
        // must not be replaced.
        if (!response.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        const int status = response.status;
        const std::string message = FaultMessage(request, status);
        // In the graph a 404 gets code 803, and another status gets code 100.
        if (request.path.starts_with("/graph/")) {
            // Graph clients read only the graph's error shape.
            SetGraphError(response, status, status == 404 ? 803 : 100, message);
        } else if (request.path.starts_with("/2015-03-31/")) {
            lambda::SetServiceError(response, status, ServiceErrorType(status), message);
            if (status == 429) {
                response.set_header("Retry-After", "1");
            }
        } else {
            SetPlainError(response, status, message);
        }
        return httplib::Server::HandlerResponse::Handled;
    });

    http_.SetLogger([](const httplib::Request& request, const httplib::Response& response) {
        // Function calls that reached their handler have logged their own line.
        // So have the identity pool's operations.
        const bool identityPool = request.path == "/" && request.method == "POST";
        // HandleInvoke sets the request id header as its first answer header, so its presence
        // shows that the handler was reached. A request under the function path without it, such
        // as one with the wrong method, is logged here.
        if (!identityPool &&
            (!request.path.starts_with("/2015-03-31/") || !response.has_header(lambda::kRequestIdHeader))) {
            const std::string fault = HttpServer::RequestFault();
            // The method and path are the caller's text, so they are cut to 16 and 256 characters
            // to keep one request from flooding the log. The path goes through GraphPathForLog
            // before the cut, so that it sees the whole of it.
            platform::log::Info("server - {} {} {}{}{}", request.method.substr(0, 16),
                                GraphPathForLog(request.path).substr(0, 256), response.status,
                                fault.empty() ? "" : ": ", fault);
        }
    });
}

// Goes from the most exact cause to the least: the two kinds of 413, then the fault noted while
// the request was read, then what the status and the request tell.
std::string DevServer::FaultMessage(const httplib::Request& request, int status) const {
    // The library has a limit of its own for form-encoded bodies, well below the configured one.
    // With maxPayloadBytes at 1000000, a form body of 9000 bytes is refused although it is within
    // the limit, and naming the configured limit would mislead the caller.
    if (status == 413 &&
        request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded") &&
        request.body.size() <= options_.maxPayloadBytes) {
        return "a form-encoded body is read only up to 8192 bytes; send a larger one as application/json";
    }
    if (status == 413) {
        return request.path.starts_with("/2015-03-31/")
                   ? fmt::format("Request must be smaller than {} bytes for the InvokeFunction operation",
                                 options_.maxPayloadBytes)
                   : fmt::format("the body is over {} bytes", options_.maxPayloadBytes);
    }
    // The connection layer's own note says more than a bare status, so it goes before the general
    // texts.
    if (const auto fault = HttpServer::RequestFault(); !fault.empty()) {
        return fault;
    }
    if (status == 404) {
        if (request.path.starts_with("/graph/")) {
            return fmt::format("no {} request at {} in the graph", request.method, request.path);
        }
        if (request.path.starts_with("/2015-03-31/")) {
            return fmt::format(
                "no {} handler at {}; functions are invoked with POST "
                "/2015-03-31/functions/{{name}}/invocations",
                request.method, request.path);
        }
        return fmt::format("no {} handler at {}; GET / lists the addresses", request.method, request.path);
    }
    // The order matters: without a method or path the request line was not read and the later
    // tests have nothing to go by.
    if (status == 400) {
        // The library's own refusals: a request line it cannot read, or a chunked body it could not.
        if (request.method.empty() || request.path.empty()) {
            return "the request line is not an HTTP/1.1 request line (METHOD /path HTTP/1.1)";
        }
        if (request.get_header_value("Transfer-Encoding") == "chunked") {
            return "the chunked body is malformed: a chunk size is not hexadecimal, or a chunk is cut short";
        }
        // HEAD is in the list because the library answers it through the GET routes.
        if (request.method != "GET" && request.method != "POST" && request.method != "DELETE" &&
            request.method != "HEAD") {
            return fmt::format("the method {} is not served here", request.method);
        }
        return "the request is malformed";
    }
    return fmt::format("the request was refused with status {}", status);
}

// Each refusal writes its answer and returns at once, so a later step can rely on the earlier
// ones: identity is settled before the address is parsed, and the address before logCall may be
// used.
void DevServer::HandleInvoke(const httplib::Request& request, httplib::Response& response) {
    const auto started = std::chrono::steady_clock::now();
    const std::string requestId = platform::device::Guid::NewRandom().ToString();
    // Set before anything can be refused, so each answer from here carries the id, and the request
    // logger can tell that this handler was reached.
    response.set_header(lambda::kRequestIdHeader, requestId);
    // Header text is quoted in JSON answers further down, such as a bad invocation type, and JSON
    // text has to be valid UTF-8.
    for (const auto& [name, value] : request.headers) {
        if (!platform::text::IsWellFormedUtf8(name) || !platform::text::IsWellFormedUtf8(value)) {
            lambda::SetServiceError(response, 400, "InvalidRequestContentException",
                                    fmt::format("the header '{}' is not valid UTF-8", name));
            platform::log::Info("server - call refused: a header is not valid UTF-8");
            return;
        }
    }
    // Counted before the signature is checked, so an address over its limit costs no verification.
    if (const auto wait = callLimits_->TakeAddress(request, std::chrono::steady_clock::now())) {
        CallLimits::Refuse(response, *wait);
        platform::log::Info("server - call refused: its address is over its call limit");
        return;
    }
    // Who is calling comes first: nothing of a call is looked at for a caller the service does not know.
    std::optional<std::string> identity;
    // A call goes unsigned only if the options allow it and it has no Authorization header. One
    // that does carry a signature is verified even where unsigned calls are allowed, so a bad
    // signature is refused rather than ignored. An empty identity means an unsigned caller from
    // here on.
    if (!options_.allowUnsigned || request.has_header("Authorization")) {
        // A signature covers the request as it was sent, so the target goes in whole, query
        // included, and not the path the library has split off.
        IdentityPool::SignedRequest signedRequest{request.method, request.target, {}, request.body};
        for (const auto& [name, value] : request.headers) {
            // The library's own notes of the connection are no headers of the request.
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" &&
                name != "LOCAL_PORT") {
                signedRequest.headers.emplace_back(name, value);
            }
        }
        auto verified = identityPool_->Verify(signedRequest);
        if (!verified) {
            SetRefusal(response, verified.error());
            platform::log::Info("server - call refused: {}", verified.error().type);
            return;
        }
        identity = std::move(verified).value();
    }

    const std::string label = request.matches[1];
    // A missing parameter and an empty one differ: without it the qualifier is passed on as an
    // empty string, while "?Qualifier=" is refused.
    const auto queryQualifier = lambda::QueryParameter(request.target, "Qualifier");
    if (queryQualifier && queryQualifier->empty()) {
        lambda::SetServiceError(response, 400, "InvalidParameterValueException",
                                "the Qualifier parameter is empty; leave it out or name a version or alias");
        return;
    }
    auto address = lambda::ParseFunctionAddress(label, queryQualifier.value_or(""));
    if (!address) {
        lambda::SetServiceError(response, 400, "InvalidParameterValueException", address.error().message);
        return;
    }

    // A call counts as failed unless the caller says otherwise, so a refusal needs no third
    // argument; only the dry run and an answered call pass false.
    const auto logCall = [&](const std::string& player, const std::string& outcome, bool failed = true) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // Only functions that exist are counted, so no caller can grow the figures without bound.
        if (backend_->HasFunction(address->name)) {
            // The duration is taken from the steady clock, which does not jump, while the time of
            // the record needs the system clock, in milliseconds since the epoch.
            metrics_.Record(address->name, failed, ms,
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
        }
        platform::log::Info("server - {}{}{} player {} {} {:.2f} ms", address->name,
                            address->qualifier.empty() ? "" : " qualifier ", address->qualifier, player,
                            outcome, ms);
    };

    // No header means RequestResponse. An Event is run to its end here like any other call, and
    // differs only in the answer: 202 without a body.
    const std::string invocationType = request.get_header_value(lambda::kInvocationTypeHeader);
    if (!invocationType.empty() && invocationType != "RequestResponse" && invocationType != "Event" &&
        invocationType != "DryRun") {
        lambda::SetServiceError(
            response, 400, "InvalidParameterValueException",
            fmt::format("X-Amz-Invocation-Type '{}' is not RequestResponse, Event or DryRun",
                        invocationType));
        logCall("(none)", "refused: bad invocation type");
        return;
    }
    if (!IsAcceptedContentType(request.get_header_value("Content-Type"))) {
        lambda::SetServiceError(
            response, 415, "UnsupportedMediaTypeException",
            fmt::format("the Content-Type '{}' is not JSON; send application/json or none",
                        request.get_header_value("Content-Type")));
        logCall("(none)", "refused: not JSON");
        return;
    }
    if (!backend_->HasFunction(address->name)) {
        lambda::SetServiceError(response, 404, "ResourceNotFoundException",
                                fmt::format("Function not found: {}", lambda::FunctionArn(*address)));
        logCall("(none)", "refused: no such function");
        return;
    }
    // A dry run ends here, after the signature, the address limit and the function's name were
    // checked. The payload, the caller's limit and the right to act for a player are not looked
    // at.
    if (invocationType == "DryRun") {
        response.status = 204;
        logCall("(none)", "dry run", false);
        return;
    }

    // An empty body is an empty event, as the service treats a call without a payload.
    nlohmann::json payload = nlohmann::json::object();
    if (!request.body.empty()) {
        auto parsed = ParseJsonInput(request.body);
        if (!parsed) {
            lambda::SetServiceError(response, 400, "InvalidRequestContentException",
                                    "Could not parse request body into json: " + parsed.error().message);
            logCall("(none)", "refused: malformed JSON");
            return;
        }
        payload = std::move(parsed).value();
    }
    // A signed caller is counted by its identity, whatever players the payload names; an unsigned
    // one by what the payload tells, which is why this limit waits until the body is parsed. The
    // prefix marks identity keys as a kind of their own.
    const std::string limitedCaller =
        identity ? "identity " + *identity : CallLimits::PayloadPlayer(request, payload);
    if (const auto wait = callLimits_->TakeCaller(limitedCaller, std::chrono::steady_clock::now())) {
        CallLimits::Refuse(response, *wait);
        logCall(MaskId(CallLimits::PayloadPlayer(request, payload)), "refused: over its call limit");
        return;
    }

    const auto clientContext =
        lambda::ReadClientContext(request.get_header_value(lambda::kClientContextHeader));
    if (!clientContext) {
        lambda::SetServiceError(response, 400, "InvalidRequestContentException",
                                clientContext.error().message);
        logCall("(none)", "refused: malformed client context");
        return;
    }

    // Whether a signed caller may act for the players its payload names is read in the call's own
    // transaction, before its function runs.
    IdentityPool::Caller caller;
    std::optional<IdentityPool::Refusal> refused;
    std::string bindTo;
    // The result leaves through the captured variables, because the throw discards everything
    // else. All three are set afresh on each run, so a second attempt does not see the first one's
    // outcome. It dereferences identity and must therefore be passed on for signed calls only.
    const Backend::CallGuard permit = [&](Sql& sql) {
        auto permission = identityPool_->Permit(sql, *identity, payload);
        caller = std::move(permission.caller);
        refused = std::move(permission.refusal);
        bindTo = std::move(permission.bindTo);
        if (refused || !bindTo.empty()) {
            // Nothing is written yet: the call is taken back whole and answered below.
            throw CallRefused("NotPermitted", "the caller may not act for a player it names");
        }
    };
    // The address of caller.socialUsers is handed over while the list is still empty; permit fills
    // it during the call. An unsigned call passes a null pointer and an empty guard.
    const auto invoke = [&] {
        return backend_->Invoke(address->name, payload, *clientContext,
                                identity ? &caller.socialUsers : nullptr,
                                identity ? permit : Backend::CallGuard());
    };
    auto invocation = invoke();
    // The first attempt was rolled back, so the binding is made outside it and the call runs once
    // more. For a new guest of player P1, the first run sets bindTo to P1 and throws, Bind records
    // the pair, and the second run leaves bindTo empty and executes the function. If the second
    // run asks for a binding again, the call ends with a 500 instead of looping.
    if (!bindTo.empty()) {
        // A guest identity's first call binds it to its player, and then runs.
        refused = identityPool_->Bind(*identity, bindTo);
        if (!refused) {
            invocation = invoke();
            if (!bindTo.empty()) {
                refused = IdentityPool::Refusal{500, "ServiceException",
                                                "the caller's identity could not be bound to its player"};
            }
        }
    }
    // Looked at before the invocation's status: after a refusal the invocation only tells of an
    // attempt that was taken back, which is not the answer the caller should get.
    if (refused) {
        SetRefusal(response, *refused);
        logCall(caller.player.empty() ? std::string("(none)") : MaskId(caller.player),
                fmt::format("refused: {}: {}", refused->type, refused->message));
        return;
    }
    // Only after an answered call: if the function failed, the player has not moved and neither
    // may the identity. The function's work is done by now, so a failed move is logged and the
    // caller still gets its answer.
    if (identity && address->name == kGuestToSocialFunction &&
        invocation.status == Backend::Invocation::Status::Answered) {
        // The identity follows its player to the social account.
        if (const auto moved = identityPool_->MoveBinding(*identity, payload.value("FBid", std::string()));
            !moved) {
            // Its logins still let the identity act for the social player; only the guest id stays open to
            // it.
            platform::log::Warning("server - identity {} was not moved to its social player: {}",
                                   MaskId(*identity), moved.error().message);
        }
    }
    response.set_header(lambda::kExecutedVersionHeader, "$LATEST");
    switch (invocation.status) {
        case Backend::Invocation::Status::Answered:
            logCall(invocation.player, "ok", false);
            if (invocationType == "Event") {
                response.status = 202;
                return;
            }
            SetJson(response, 200, invocation.body);
            return;
        // A function's own error is still HTTP 200; the function error header is what tells a
        // client that the body describes a failure. An Event caller gets the same 202 as on
        // success, so the failure shows only in the log and the metrics.
        case Backend::Invocation::Status::FunctionError:
            logCall(invocation.player,
                    fmt::format("function error {}: {}", invocation.errorType, invocation.message));
            if (invocationType == "Event") {
                response.status = 202;
                return;
            }
            response.set_header(lambda::kFunctionErrorHeader, "Unhandled");
            SetJson(response, 200, invocation.body);
            return;
        case Backend::Invocation::Status::UnknownFunction:
            lambda::SetServiceError(response, 404, "ResourceNotFoundException",
                                    fmt::format("Function not found: {}", lambda::FunctionArn(*address)));
            logCall(invocation.player, "refused: no such function");
            return;
        case Backend::Invocation::Status::ServiceError:
            lambda::SetServiceError(response, 500, "ServiceException", invocation.message);
            logCall(invocation.player, "service error: " + invocation.message);
            return;
    }
}

// Without a key file the key is random and lives only as long as this process, so credentials
// signed with it are worthless after a restart or on another server.
platform::Result<SigningKey> DevServer::OpenSigningKey() {
    if (options_.signingKeyFile.empty()) {
        return SigningKey::Random();
    }
    auto loaded = SigningKey::LoadOrMake(options_.signingKeyFile);
    if (!loaded) {
        return loaded.error();
    }
    if (loaded->made) {
        platform::log::Info(
            "server - made the signing key {} (owner-only); every server on this database needs "
            "the same file",
            options_.signingKeyFile.string());
    }
    // Servers on one database with different keys refuse each other's keys, which a balancer in front
    // of them shows as clients failing at random; the start-up log says it instead.
    const std::string fingerprint = loaded->key.Fingerprint();
    std::optional<std::string> recorded;
    // The old fingerprint is read before it is replaced, in one transaction, so that the
    // comparison after it still has the earlier value.
    const auto checked = backend_->Transact([&](Sql& sql) {
        IdentityStore store(sql);
        recorded = store.SigningKeyFingerprint("identity pool");
        // An empty optional differs from any string, so the first start on a database records its
        // key here.
        if (recorded != fingerprint) {
            store.RecordSigningKey("identity pool", fingerprint, backend_->NowMs());
        }
    });
    if (!checked) {
        return checked.error();
    }
    // Nothing recorded means a first start and no warning. With "a" recorded and "b" in the file,
    // this start records "b" and warns, and the next start with "b" is quiet. A mismatch does not
    // stop the server.
    if (recorded && *recorded != fingerprint) {
        platform::log::Warning(
            "server - the signing key {} is not the one the last server started on this database signs with; "
            "the identity pool's keys each hands out are refused by the other: give every server the same "
            "key file",
            options_.signingKeyFile.string());
    }
    return std::move(loaded->key);
}

// The Date header gives the server's time, so a client refused because its clock is off can
// correct it and sign again.
void DevServer::SetRefusal(httplib::Response& response, const IdentityPool::Refusal& refusal) const {
    lambda::SetServiceError(response, refusal.status, refusal.type, refusal.message);
    response.set_header("Date", HttpDate(backend_->NowMs()));
}

void DevServer::HandleIdentityPool(const httplib::Request& request, httplib::Response& response) {
    // Chooses the operation and comes straight from the caller; without the header it is empty,
    // and the pool decides what to answer.
    const std::string target = request.get_header_value("X-Amz-Target");
    // Each identity made is a database row, so an address asks for them at the rates it calls at.
    const IdentityPool::Reply reply = callLimits_->TakeAddress(request, std::chrono::steady_clock::now())
                                          ? IdentityPool::Throttled()
                                          : identityPool_->Serve(target, request.body);
    response.status = reply.status;
    response.set_header(lambda::kRequestIdHeader, platform::device::Guid::NewRandom().ToString());
    response.set_header("Date", HttpDate(backend_->NowMs()));
    // The error type goes into a header as well as the log, and only when there is one, so its
    // absence marks a success.
    if (!reply.errorType.empty()) {
        response.set_header(lambda::kErrorTypeHeader, reply.errorType);
    }
    response.set_content(reply.body, IdentityPool::kContentType);
    // Only the operation's name is logged: the prefix followed by "GetId" gives "GetId", and a
    // target without the prefix gives "(no operation)". The cut to 64 characters below bounds what
    // a caller can put into the log.
    const std::string operation = target.starts_with(IdentityPool::kTargetPrefix)
                                      ? target.substr(std::string_view(IdentityPool::kTargetPrefix).size())
                                      : std::string("(no operation)");
    platform::log::Info("server - identity pool {} {}{}{}", operation.substr(0, 64), reply.status,
                        reply.errorType.empty() ? "" : " ", reply.errorType);
}

// Without a list of the operator's own, the folder's bundles are the list, made afresh for each
// request: a bundle dropped into the folder (or replaced) is offered at the game's next start.
std::string DevServer::MadeBundleList(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an iterator already at its
    // end, and the list comes out empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        // The name check is the one the /android/ route makes, so the list does not offer a bundle
        // that the route would refuse.
        if (entry.is_regular_file(kind) && name.ends_with(kBundleExtension) && IsPlainFileName(name)) {
            names.push_back(name);
        }
    }
    // A directory is read in no particular order; sorting gives the same list for the same files.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A file that disappeared after the folder was read is left out instead of failing the
        // list. An empty file passes, since only a failed open or a read error is tested.
        if (in.bad() || !in.is_open()) {
            continue;
        }
        // One bundle per line: its name, a space, its checksum. The checksum needs the whole file,
        // so each request for the list reads all listed bundles.
        list += name + " " + platform::bundles::BundleChecksum(bytes.str()) + "\n";
    }
    return list;
}

// The name is joined to the folder unchecked, so the caller must have passed it through
// IsPlainFileName.
void DevServer::ServeFile(const std::filesystem::path& folder, const std::string& name,
                          const char* contentType, httplib::Response& response) {
    const auto file = folder / name;
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    // Opening a directory as a stream can succeed on Linux, so the file type is tested as well.
    if (!in || !std::filesystem::is_regular_file(file, error)) {
        SetPlainError(response, 404, fmt::format("there is no file '{}' here", name));
        return;
    }
    std::ostringstream content;
    content << in.rdbuf();
    response.set_content(content.str(), contentType);
}

void DevServer::HandleEvents(const httplib::Request& request, httplib::Response& response) {
    // Without the parameter this is an empty string, which goes to the store as it is.
    const std::string user = request.get_param_value("user");
    int64_t limit = 100;
    if (request.has_param("limit")) {
        try {
            limit = std::stoll(request.get_param_value("limit"));
        } catch (const std::exception&) {
            // Text that is not a number, or one too large for the type, throws. It becomes -1 so
            // that the single test below refuses it together with 0 and negative limits.
            limit = -1;
        }
        if (limit < 1) {
            SetPlainError(response, 400, "'limit' must be a whole number of at least 1");
            return;
        }
    }
    std::vector<EventStore::Stored> stored;
    const auto read = backend_->Inspect([&](Sql& sql) { stored = EventStore(sql).Latest(user, limit); });
    if (!read) {
        SetPlainError(response, 500, read.error().message);
        return;
    }
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : stored) {
        // Stored as the server wrote it; shown as text should it ever not read back.
        auto parsed = ParseJsonInput(event.payload);
        events.push_back({{"receivedAt", event.receivedAt},
                          {"event", parsed ? std::move(parsed).value() : nlohmann::json(event.payload)}});
    }
    SetJson(response, 200, events);
}

// Gives the console its size figure. An empty postgresUri means the database is a local file,
// measured on disk; otherwise the database server is asked.
platform::Result<int64_t> DevServer::DatabaseBytes() {
    if (options_.postgresUri.empty()) {
        int64_t bytes = 0;
        for (const auto& file :
             {options_.databaseFile, std::filesystem::path(options_.databaseFile.string() + "-wal")}) {
            // Recent writes may still sit in the write-ahead log, so it is added: a file of 4096
            // bytes with a log of 8192 gives 12288. A file that is missing or cannot be measured
            // counts as 0 and is no error.
            std::error_code error;
            const auto size = std::filesystem::file_size(file, error);
            bytes += error ? 0 : static_cast<int64_t>(size);
        }
        return bytes;
    }
    // Stays at -1 when the query yields no value; a query that fails is returned as an error
    // instead.
    int64_t bytes = -1;
    if (auto read = backend_->Inspect([&](Sql& sql) {
            bytes = Query(sql, "SELECT pg_database_size(current_database())").FirstInt().value_or(-1);
        });
        !read) {
        return read.error();
    }
    return bytes;
}

}  // namespace server
