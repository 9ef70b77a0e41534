#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Result.h"
#include "server/http/DevServer.h"

namespace server {

// The development backend a game starts inside its own process, with every file in `folder`. It
// listens on the loopback port of its last run when that is free, else on any free one, and notes the
// port in `folder`/port: addresses handed out in one run (the social log-in the game keeps, profile
// picture addresses stored in the database) then still lead to it in the next.
//
// Start takes the port at once, so the address is known, and opens the database and the rest on a
// thread of its own while the game gets on with starting: both begin with files to make and sync, and
// the waits overlap. Requests sent meanwhile wait in the connection queue.
class EmbeddedBackend {
  public:
    // With a `seed`, the backend deals the same cards and wins in the same order every run. With
    // `devMode` it serves the developer functions, as `tarrowin-server --dev-mode` does (a run of
    // several days moves its clock with them).
    static platform::Result<std::unique_ptr<EmbeddedBackend>> Start(const std::filesystem::path& folder,
                                                                    std::optional<uint32_t> seed = {},
                                                                    bool devMode = false);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    int Port() const { return server_->Port(); }
    std::string BaseUrl() const { return server_->BaseUrl(); }

    // Waits for the opening to end; its failure, if it failed.
    platform::Status WaitUntilOpen();
    // Waits for the opening, then stops serving. Idempotent.
    void Stop();

  private:
    explicit EmbeddedBackend(std::unique_ptr<DevServer> server);

    std::unique_ptr<DevServer> server_;
    std::thread opening_;
    platform::Status opened_;
};

}  // namespace server
