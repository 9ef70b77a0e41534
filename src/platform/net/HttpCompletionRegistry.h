#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"

namespace platform::net {

// Holds the completions of a client's requests until their answer is delivered. Worker threads only
// ever see request ids, so a completion, and whatever it captured, is stored, called and destroyed on
// the main thread. Clients own it through a shared_ptr and hand out weak references: once the client
// is destroyed, answers still waiting in the queue find nothing to call.
class HttpCompletionRegistry {
  public:
    using Id = std::uint64_t;

    Id Add(HttpCompletion completion);
    bool Contains(Id id) const;
    // Returns whether a completion was removed.
    bool Remove(Id id);
    std::optional<HttpCompletion> Take(Id id);
    // Requests still waiting for their answer to be delivered.
    size_t Count() const;

    // The queue task that delivers an answer: it calls the completion if the request is still
    // wanted. The completion is taken out before it runs, so it may send or cancel other requests,
    // or destroy the client, without harm.
    static MainThreadQueue::Task Delivery(std::weak_ptr<HttpCompletionRegistry> registry, Id id,
                                          HttpResponse response);

  private:
    // Sending and cancelling belong to the main thread; the lock only keeps a stray call from another
    // thread from corrupting the map. It is never held while a completion runs.
    mutable std::mutex mutex_;
    Id nextId_ = 1;
    std::unordered_map<Id, HttpCompletion> completions_;
};

}  // namespace platform::net
