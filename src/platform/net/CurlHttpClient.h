#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCompletionRegistry.h"

namespace platform::net {

class CurlLibrary;

// HTTP and HTTPS through libcurl's multi interface, on one worker thread the client owns, with a
// bounded number of connections (requests beyond it wait their turn, their timeout running). Answers
// are posted to the MainThreadQueue, which must outlive the client. Destroying the client stops and
// joins the worker, abandons every transfer still in flight and runs no further completion.
//
// libcurl itself is loaded by the worker thread as its first step, so that loading it overlaps the
// rest of the start-up; requests sent meanwhile wait for it. If it cannot be loaded, every request
// fails with a transport error that says why.
class CurlHttpClient final : public HttpClient {
  public:
    static constexpr long kConnectionsPerHost = 6;
    static constexpr long kConnectionsInTotal = 16;

    // Gives the library's functions; called once, on the worker thread.
    using Loader = std::function<Result<const CurlLibrary*>()>;

    explicit CurlHttpClient(MainThreadQueue& mainThread);
    // With another way to find libcurl, for tests of a machine without it.
    CurlHttpClient(MainThreadQueue& mainThread, Loader load);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    size_t RequestsInFlight() const override { return completions_->Count(); }

  protected:
    HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion completion) override;

  private:
    class Worker;

    MainThreadQueue& mainThread_;
    std::shared_ptr<HttpCompletionRegistry> completions_;
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
};

}  // namespace platform::net
