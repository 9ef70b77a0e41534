#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace EventCallbacks {

// A callable with identity, so that it can be unregistered: C++ callables cannot be compared, so the
// handler lives behind a shared pointer and every copy of the handle compares equal to the original.
template <typename T>
class EventListener {
  public:
    using Handler = std::function<void(T&)>;

    explicit EventListener(Handler handler) : handler_(std::make_shared<const Handler>(std::move(handler))) {}

    void operator()(T& record) const { (*handler_)(record); }

    friend bool operator==(const EventListener&, const EventListener&) = default;

  private:
    std::shared_ptr<const Handler> handler_;
};

}  // namespace EventCallbacks
