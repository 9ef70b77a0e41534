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

platform::Result<std::unique_ptr<EmbeddedBackend>> EmbeddedBackend::Start(const std::filesystem::path& folder,
                                                                          std::optional<uint32_t> seed,
                                                                          bool devMode) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const auto portFile = folder / kPortFile;
    const int remembered = RememberedPort(portFile);

    ServerOptions options = ServerOptions::InFolder(folder);
    options.port = remembered;
    options.seed = seed;
    options.devMode = devMode;
    // One game talks to it, on a few connections, so a few workers are plenty; and what it stores is one
    // player's play on this machine, for which surviving the game being killed is enough: waiting for a
    // disk sync on every answer would hold up each of the game's frames that waits on one.
    options.workerThreads = kWorkerThreads;
    options.durability = Durability::ProcessCrash;
    auto bound = DevServer::Bind(options);
    if (!bound && remembered != 0) {
        platform::log::Warning(
            "server - the port {} of the last run is not free ({}); taking another, so log-ins kept from "
            "the last run no longer lead here",
            remembered, bound.error().message);
        options.port = 0;
        bound = DevServer::Bind(options);
    }
    if (!bound) {
        return bound.error();
    }
    if ((*bound)->Port() != remembered) {
        std::ofstream out(portFile, std::ios::trunc);
        out << (*bound)->Port() << "\n";
        if (!out) {
            platform::log::Warning("server - cannot note the port in {}; the next run takes any free port",
                                   portFile.string());
        }
    }
    std::unique_ptr<EmbeddedBackend> backend(new EmbeddedBackend(std::move(bound).value()));
    backend->opening_ = std::thread([raw = backend.get()] { raw->opened_ = raw->server_->Open(); });
    return backend;
}

EmbeddedBackend::EmbeddedBackend(std::unique_ptr<DevServer> server) : server_(std::move(server)) {}

EmbeddedBackend::~EmbeddedBackend() {
    Stop();
}

platform::Status EmbeddedBackend::WaitUntilOpen() {
    if (opening_.joinable()) {
        opening_.join();
    }
    return opened_;
}

void EmbeddedBackend::Stop() {
    // A failed opening was reported to whoever waited for it; stopping lets the port go either way.
    (void)WaitUntilOpen();
    server_->Stop();
}

}  // namespace server
