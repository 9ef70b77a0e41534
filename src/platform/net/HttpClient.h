#pragma once

#include <functional>
#include <memory>

#include "platform/engine/EngineObject.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestHandle.h"
#include "platform/net/HttpResponse.h"

namespace platform::net {

using HttpCompletion = std::function<void(HttpResponse response)>;

// Asynchronous requests. Send is called on the main thread; the completion runs exactly once, on the
// main thread, when the frame loop delivers its MainThreadQueue in a later frame, never inside Send,
// unless the request was cancelled, its owner died or the client was destroyed first. A transport
// failure is delivered like an answer, with its error text (see HttpResponse).
class HttpClient {
  public:
    virtual ~HttpClient() = default;

    HttpRequestHandle Send(HttpRequest request, HttpCompletion completion) {
        return StartRequest(std::move(request), std::move(completion));
    }

    // The completion runs only if `owner` is still alive when the answer arrives: a component passes
    // itself, and once it is destroyed its answer is dropped unseen.
    HttpRequestHandle Send(HttpRequest request, const EngineObject& owner, HttpCompletion completion);
    // The same for owners kept in a shared_ptr.
    HttpRequestHandle Send(HttpRequest request, std::weak_ptr<const void> owner, HttpCompletion completion);

    // Requests sent and not yet answered (or cancelled). A virtual clock uses it to keep pace with
    // the wall clock while answers are on their way.
    virtual size_t RequestsInFlight() const = 0;

  protected:
    virtual HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion completion) = 0;
};

}  // namespace platform::net
