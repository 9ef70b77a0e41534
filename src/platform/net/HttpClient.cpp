#include "platform/net/HttpClient.h"

#include <utility>

namespace platform::net {

HttpRequestHandle HttpClient::Send(HttpRequest request, const EngineObject& owner,
                                   HttpCompletion completion) {
    // The token outlives its object and turns false when the object is destroyed, so holding it
    // keeps nothing alive but the flag.
    return StartRequest(std::move(request), [alive = owner.LifetimeToken(),
                                             completion = std::move(completion)](HttpResponse response) {
        if (*alive && completion) {
            completion(std::move(response));
        }
    });
}

HttpRequestHandle HttpClient::Send(HttpRequest request, std::weak_ptr<const void> owner,
                                   HttpCompletion completion) {
    return StartRequest(std::move(request), [owner = std::move(owner),
                                             completion = std::move(completion)](HttpResponse response) {
        // Held for the call, so the owner cannot vanish while its own completion runs.
        if (auto alive = owner.lock(); alive && completion) {
            completion(std::move(response));
        }
    });
}

}  // namespace platform::net
