#pragma once

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/core/Result.h"
#include "server/Backend.h"
#include "server/ServerOptions.h"
#include "server/http/HttpServer.h"

namespace server {

// The development backend over HTTP, on the addresses the client uses with `--backend URL`:
//   POST /2015-03-31/functions/{name}/invocations   backend functions, function service protocol
//   GET  /config/config{version}.json                remote configuration files
//   GET  /live/time                                  server time {"time": Unix milliseconds}
//   POST /live/geo                                   geolocation {"country": ...}
//   GET  /android/bundlesDebug.txt, /android/{name}  card content
//   GET  /dev/events                                 recorded analytics events (dev mode only)
//   /graph/...                                       the emulated social graph (GraphRoutes.h)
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
    // The database, for the start-up line.
    std::string DescribeStore() const { return backend_->DescribeStore(); }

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
    static std::string MadeBundleList(const std::filesystem::path& folder);
    void ServeFile(const std::filesystem::path& folder, const std::string& name, const char* contentType,
                   httplib::Response& response);
    void HandleEvents(const httplib::Request& request, httplib::Response& response);

    ServerOptions options_;
    std::unique_ptr<Backend> backend_;
    HttpServer http_;
    int port_ = 0;
    std::thread listener_;
};

}  // namespace server
