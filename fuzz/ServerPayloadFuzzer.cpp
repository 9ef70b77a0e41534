// The backend functions' payload readers, and the functions behind them: the first byte picks the
// function, the rest is the body as the server reads it. Every call runs against one backend on a
// database in memory-backed storage, so calls build on each other's players; now and then every
// balance is checked against its ledger, which no payload may make disagree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "server/Backend.h"
#include "server/ServerOptions.h"
#include "server/http/JsonInput.h"

namespace {

std::unique_ptr<server::Backend> backend;
std::vector<std::string> functions;
size_t calls = 0;

std::filesystem::path Folder() {
    const std::filesystem::path shm = "/dev/shm";
    const auto parent = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return parent / ("tarrowin-payload-fuzz-" + std::to_string(getpid()));
}

void RemoveFolder() {
    backend.reset();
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
    options.seed = 1;
    options.durability = server::Durability::ProcessCrash;
    auto opened = server::Backend::Open(options.BackendOptions());
    if (!opened) {
        std::fprintf(stderr, "cannot open the backend: %s\n", opened.error().message.c_str());
        std::abort();
    }
    backend = std::move(opened).value();
    functions = backend->FunctionNames();
    std::atexit(RemoveFolder);
    // Players the seeds name, so that payloads reach past the player lookup.
    for (const char* id : {"fuzz-guest", "fuzz-player"}) {
        (void)backend->Invoke(
            "Korvane_InitCheck",
            {{"FBid", id}, {"guest", std::string_view(id) == "fuzz-guest"}, {"gameName", "tarrowin"}});
        (void)backend->Invoke("korvane-dev-getState", {{"FBid", id}, {"gameName", "tarrowin"}});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string& function = functions[data[0] % functions.size()];
    auto payload =
        server::ParseJsonInput(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!payload) {
        return 0;
    }
    const auto invocation = backend->Invoke(function, *payload);
    if (invocation.status == server::Backend::Invocation::Status::ServiceError) {
        // A payload must never break the server itself.
        std::fprintf(stderr, "%s: service error: %s\n", function.c_str(), invocation.message.c_str());
        std::abort();
    }
    if (++calls % 500 == 0) {
        const auto mismatches = backend->LedgerMismatches();
        if (!mismatches || !mismatches->empty()) {
            std::fprintf(stderr, "ledger: %s\n",
                         mismatches ? mismatches->c_str() : mismatches.error().message.c_str());
            std::abort();
        }
    }
    return 0;
}
