// The whole server as a client meets it: the input is sent as it is over a loopback connection to a
// development server in this process (framing, routing, every address's handlers and the error
// answers), the client's side is closed, and the answers are read until the server closes. A server
// that crashes fails under the sanitizers; one that neither answers nor closes within the deadline
// is a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "server/ServerSettings.h"
#include "server/http/DevServer.h"

namespace {

std::unique_ptr<server::DevServer> devServer;

std::filesystem::path Folder() {
    const std::filesystem::path shm = "/dev/shm";
    const auto parent = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return parent / ("tarrowin-routing-fuzz-" + std::to_string(getpid()));
}

void StopServer() {
    devServer.reset();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    const auto folder = Folder();
    std::filesystem::create_directories(folder);
    auto options = server::ServerOptions::InFolder(folder);
    options.devMode = true;
    // Unsigned calls reach the functions, so the routing behind the signature check is fuzzed too; an
    // input with an Authorization header still has its signature checked.
    options.allowUnsigned = true;
    options.seed = 1;
    options.durability = server::Durability::ProcessCrash;
    options.workerThreads = 4;
    // Every input comes from this one address, as fast as it can.
    auto settings = server::ServerSettings::Defaults();
    settings["server"]["callLimits"] = {{"perPlayer", {{"callsPerSecond", 0}, {"burst", 0}}},
                                        {"perAddress", {{"callsPerSecond", 0}, {"burst", 0}}}};
    std::ofstream(options.settingsFile) << settings.dump();
    auto started = server::DevServer::Start(std::move(options));
    if (!started) {
        std::fprintf(stderr, "cannot start the server: %s\n", started.error().message.c_str());
        std::abort();
    }
    devServer = std::move(started).value();
    std::atexit(StopServer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(devServer->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        std::perror("connect");
        std::abort();
    }
    size_t sent = 0;
    while (sent < size) {
        const ssize_t wrote = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            break;  // the server may close early on a request it refused
        }
        sent += static_cast<size_t>(wrote);
    }
    ::shutdown(socket, SHUT_WR);
    // The server's deadline for a request is 10 s; past that and a margin it is stuck.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            std::fprintf(stderr, "the server neither answered nor closed within 15 s\n");
            std::abort();
        }
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        if (::recv(socket, buffer, sizeof(buffer), 0) <= 0) {
            break;
        }
    }
    ::close(socket);
    return 0;
}
