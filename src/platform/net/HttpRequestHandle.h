#pragma once

#include <functional>
#include <utility>

namespace platform::net {

// Returned by HttpClient::Send. Cancelling guarantees the completion never runs and lets the client
// abandon the transfer; it is harmless after the completion ran, on an empty handle, or after the
// client is gone. Copies cancel the same request. Dropping the handle does not cancel.
class HttpRequestHandle {
  public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    // Main thread, like the completion it suppresses.
    void Cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) {
            cancel();
        }
    }

  private:
    std::function<void()> cancel_;
};

}  // namespace platform::net
