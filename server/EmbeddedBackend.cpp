#include "server/EmbeddedBackend.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/log/Log.h"

namespace server {
namespace {

constexpr const char* kPortFile = "port";
// Above the game's HTTP client's connections per host, each of which holds a worker while kept alive.
constexpr size_t kWorkerThreads = 8;

int RememberedPort(const std::filesystem::path& file) {
    std::ifstream in(file);
    int port = 0;
    if (!(in >> port) || port < 1024 || port > 65535) {
        return 0;
    }
    return port;
}

}  // namespace

platform::Result<std::unique_ptr<DevServer>> StartEmbeddedBackend(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const auto portFile = folder / kPortFile;
    const int remembered = RememberedPort(portFile);

    ServerOptions options = ServerOptions::InFolder(folder);
    options.port = remembered;
    // One game talks to it, on a few connections, so a few workers are plenty; and what it stores is one
    // player's play on this machine, for which surviving the game being killed is enough: waiting for a
    // disk sync on every answer would hold up each of the game's frames that waits on one.
    options.workerThreads = kWorkerThreads;
    options.durability = Durability::ProcessCrash;
    auto started = DevServer::Start(options);
    if (!started && remembered != 0) {
        platform::log::Warning(
            "server - the port {} of the last run is not free ({}); taking another, so log-ins kept from "
            "the last run no longer lead here",
            remembered, started.error().message);
        options.port = 0;
        started = DevServer::Start(options);
    }
    if (!started) {
        return started;
    }
    if ((*started)->Port() != remembered) {
        std::ofstream out(portFile, std::ios::trunc);
        out << (*started)->Port() << "\n";
        if (!out) {
            platform::log::Warning("server - cannot note the port in {}; the next run takes any free port",
                                   portFile.string());
        }
    }
    return started;
}

}  // namespace server
