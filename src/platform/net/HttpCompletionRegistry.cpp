/*
 * Maps request ids to completions under one mutex. Cancelling through Remove and answering through
 * a Delivery task both end in Take, so whichever comes first gets the completion and the other
 * finds nothing.
 */
#include "platform/net/HttpCompletionRegistry.h"

namespace platform::net {

HttpCompletionRegistry::Id HttpCompletionRegistry::Add(HttpCompletion completion) {
    std::lock_guard lock(mutex_);
    Id id = nextId_++;
    completions_.emplace(id, std::move(completion));
    return id;
}

bool HttpCompletionRegistry::Contains(Id id) const {
    std::lock_guard lock(mutex_);
    return completions_.contains(id);
}

bool HttpCompletionRegistry::Remove(Id id) {
    return Take(id).has_value();
}

std::optional<HttpCompletion> HttpCompletionRegistry::Take(Id id) {
    // Declared outside the locked scope, so when Remove discards the result, the captures are
    // destroyed with the mutex free and may call back into the registry.
    std::optional<HttpCompletion> taken;
    {
        std::lock_guard lock(mutex_);
        auto found = completions_.find(id);
        if (found == completions_.end()) {
            return std::nullopt;
        }
        taken = std::move(found->second);
        completions_.erase(found);
    }
    return taken;
}

MainThreadQueue::Task HttpCompletionRegistry::Delivery(std::weak_ptr<HttpCompletionRegistry> registry, Id id,
                                                       HttpResponse response) {
    return [registry = std::move(registry), id, response = std::move(response)]() mutable {
        auto owner = registry.lock();
        if (!owner) {
            return;
        }
        auto completion = owner->Take(id);
        // Releases the task's own reference before the call, so a completion that destroys the
        // client is not outlived by the registry on this task's account.
        owner.reset();
        if (completion && *completion) {
            (*completion)(std::move(response));
        }
    };
}

size_t HttpCompletionRegistry::Count() const {
    std::lock_guard lock(mutex_);
    return completions_.size();
}

}  // namespace platform::net
