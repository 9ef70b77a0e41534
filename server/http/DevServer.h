#pragma once

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/core/Result.h"
#include "server/Backend.h"
#include "server/ServerOptions.h"
#include "server/http/CallLimits.h"
#include "server/http/CallMetrics.h"
#include "server/http/ConsoleRoutes.h"
#include "server/http/HttpServer.h"
#include "server/http/IdentityPool.h"

namespace server {

// The development backend over HTTP, on the addresses the client uses with `--backend URL`:
//   POST /                                            the identity pool (X-Amz-Target, JSON 1.1)
//   POST /2015-03-31/functions/{name}/invocations   backend functions, function service protocol,
//                                                    signed with the identity pool's keys
//   GET  /config/config{version}.json                remote configuration files
//   GET  /live/time                                  server time {"time": Unix milliseconds}
//   POST /live/geo                                   geolocation {"country": ...}
//   GET  /android/bundlesDebug.txt, /android/{name}  card content
//   GET  /dev/events                                 recorded analytics events (dev mode only)
//   /admin/, /admin/api/..., GET /metrics            the operator console (ConsoleRoutes.h), with a token
//   file /graph/...                                       the emulated social graph (GraphRoutes.h)
// Embedding it takes three lines:
//   auto backend = server::DevServer::Start(server::ServerOptions::InFolder(dataFolder / "server"));
//   if (!backend) { ... backend.error().message ... }
//   std::string url = (*backend)->BaseUrl();
class DevServer {
  public:
    // Opens the database, reads (or first writes) the settings and the default configuration, makes
    // the content folder, binds the port and serves on threads of its own until Stop() or destruction.
    static platform::Result<std::unique_ptr<DevServer>> Start(ServerOptions options);
    // Start in two steps, for a caller with other work to do meanwhile: Bind takes the port (so the
    // address is known, and connections wait in the queue), Open does everything else and serves.
    static platform::Result<std::unique_ptr<DevServer>> Bind(ServerOptions options);
    platform::Status Open();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    int Port() const { return port_; }
    // "http://host:port", no trailing slash.
    std::string BaseUrl() const;
    // Once open.
    Backend& backend() { return *backend_; }
    IdentityPool& identityPool() { return *identityPool_; }
    // The database, for the start-up line.
    std::string DescribeStore() const { return backend_->DescribeStore(); }

    // The operator token when this start made it (to be shown once); empty otherwise.
    const std::string& NewOperatorToken() const { return newOperatorToken_; }

    // Stops accepting, finishes the requests being served and joins every thread. Idempotent.
    void Stop();

  private:
    explicit DevServer(ServerOptions options);

    platform::Status PrepareFolders();
    // What must be set before the port is bound.
    void Configure();
    void AddRoutes();
    // What was wrong with a request the routes did not answer.
    std::string FaultMessage(const httplib::Request& request, int status) const;
    void HandleInvoke(const httplib::Request& request, httplib::Response& response);
    void HandleIdentityPool(const httplib::Request& request, httplib::Response& response);
    // The function service's answer to a call it does not take, with the server's time for a client
    // whose clock is off.
    void SetRefusal(httplib::Response& response, const IdentityPool::Refusal& refusal) const;
    // The key the identity pool derives its ids and keys from, checked against the database's record.
    platform::Result<SigningKey> OpenSigningKey();
    static std::string MadeBundleList(const std::filesystem::path& folder);
    void ServeFile(const std::filesystem::path& folder, const std::string& name, const char* contentType,
                   httplib::Response& response);
    void HandleEvents(const httplib::Request& request, httplib::Response& response);
    platform::Result<int64_t> DatabaseBytes();

    ServerOptions options_;
    std::unique_ptr<Backend> backend_;
    CallMetrics metrics_;
    std::unique_ptr<ConsoleRoutes> console_;
    std::string newOperatorToken_;
    std::unique_ptr<CallLimits> callLimits_;
    std::unique_ptr<IdentityPool> identityPool_;
    HttpServer http_;
    int port_ = 0;
    std::thread listener_;
};

}  // namespace server
