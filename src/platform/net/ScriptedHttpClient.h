#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCompletionRegistry.h"

namespace platform::net {

// The network for tests of game code: answers come from a script, chosen by the request's exact
// address, and every request is recorded. Answers travel through the MainThreadQueue like real ones,
// so they arrive in a later frame, and cancelling or a dead owner suppresses them the same way.
// An address with no answer scripted gets 404 with "no scripted answer for <address>" as its body.
class ScriptedHttpClient final : public HttpClient {
  public:
    using Responder = std::function<HttpResponse(const HttpRequest& request)>;

    explicit ScriptedHttpClient(MainThreadQueue& mainThread);
    ScriptedHttpClient(const ScriptedHttpClient&) = delete;
    ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

    // Every request to `url` gets this answer, replacing an earlier standing answer.
    void Answer(std::string url, HttpResponse response);
    // The next request to `url` gets this answer. Answers given once are used up in the order they
    // were scripted, before the standing answer: "fail twice, then succeed".
    void AnswerOnce(std::string url, HttpResponse response);
    // Computes the answer for addresses with nothing else scripted (a prefix, an echo).
    void SetResponder(Responder responder);

    // While holding, answers are kept back until ReleaseHeld, so a test can see what the game does
    // while it waits. Releasing posts them in the order the requests were made, and returns how many
    // of them are still wanted (not cancelled).
    void SetHolding(bool holding) { holding_ = holding; }
    std::size_t ReleaseHeld();
    std::size_t HeldCount() const { return held_.size(); }

    const std::vector<HttpRequest>& Requests() const { return requests_; }
    std::size_t CountRequestsTo(std::string_view url) const;
    // The last request sent to `url`, or nullptr.
    const HttpRequest* LastRequestTo(std::string_view url) const;
    void ClearRequests() { requests_.clear(); }

    size_t RequestsInFlight() const override { return completions_->Count(); }

  protected:
    HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion completion) override;

  private:
    struct Pending {
        HttpCompletionRegistry::Id id;
        HttpResponse response;
    };

    HttpResponse AnswerFor(const HttpRequest& request);
    void Deliver(Pending pending);

    MainThreadQueue& mainThread_;
    std::shared_ptr<HttpCompletionRegistry> completions_;
    std::map<std::string, HttpResponse, std::less<>> standing_;
    std::map<std::string, std::vector<HttpResponse>, std::less<>> once_;
    Responder responder_;
    bool holding_ = false;
    std::vector<Pending> held_;
    std::vector<HttpRequest> requests_;
};

}  // namespace platform::net
