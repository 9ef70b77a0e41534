/*
 * Plays the network from a script. StartRequest registers the completion, picks the answer at
 * once, records the request, and then either posts the answer to the main thread queue or keeps it
 * in held_ until ReleaseHeld. The registry ties these steps together: an id still in it means the
 * completion is wanted, and cancelling removes the id.
 */
#include "platform/net/ScriptedHttpClient.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace platform::net {

ScriptedHttpClient::ScriptedHttpClient(MainThreadQueue& mainThread)
    : mainThread_(mainThread), completions_(std::make_shared<HttpCompletionRegistry>()) {}

void ScriptedHttpClient::Answer(std::string url, HttpResponse response) {
    standing_.insert_or_assign(std::move(url), std::move(response));
}

void ScriptedHttpClient::AnswerOnce(std::string url, HttpResponse response) {
    once_[std::move(url)].push_back(std::move(response));
}

void ScriptedHttpClient::SetResponder(Responder responder) {
    responder_ = std::move(responder);
}

std::size_t ScriptedHttpClient::ReleaseHeld() {
    // Takes the whole list out first, leaving held_ empty. Holding itself stays switched on, so
    // later requests are kept back again.
    std::vector<Pending> held = std::exchange(held_, {});
    std::size_t wanted = 0;
    for (Pending& pending : held) {
        if (completions_->Contains(pending.id)) {
            ++wanted;
            Deliver(std::move(pending));
        }
    }
    return wanted;
}

std::size_t ScriptedHttpClient::CountRequestsTo(std::string_view url) const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [url](const HttpRequest& request) { return request.url == url; }));
}

// Searches from the newest request backwards. The pointer leads into requests_, so another request
// or ClearRequests may invalidate it.
const HttpRequest* ScriptedHttpClient::LastRequestTo(std::string_view url) const {
    auto found = std::find_if(requests_.rbegin(), requests_.rend(),
                              [url](const HttpRequest& request) { return request.url == url; });
    return found == requests_.rend() ? nullptr : &*found;
}

HttpRequestHandle ScriptedHttpClient::StartRequest(HttpRequest request, HttpCompletion completion) {
    // The answer is fixed here, even while holding, so scripting another one later does not change
    // a held request. The request is recorded only afterwards, so a responder does not yet find it
    // in Requests().
    Pending pending{completions_->Add(std::move(completion)), AnswerFor(request)};
    const HttpCompletionRegistry::Id id = pending.id;
    requests_.push_back(std::move(request));
    if (holding_) {
        held_.push_back(std::move(pending));
    } else {
        Deliver(std::move(pending));
    }
    // The weak pointer lets a handle outlive the client: once the registry is gone, cancelling
    // does nothing.
    return HttpRequestHandle([registry = std::weak_ptr(completions_), id] {
        if (auto owner = registry.lock()) {
            owner->Remove(id);
        }
    });
}

HttpResponse ScriptedHttpClient::AnswerFor(const HttpRequest& request) {
    if (auto queued = once_.find(request.url); queued != once_.end()) {
        // front() needs a non-empty list. AnswerOnce adds an entry together with its first answer,
        // and the entry is erased below when its last answer is used.
        HttpResponse response = std::move(queued->second.front());
        queued->second.erase(queued->second.begin());
        if (queued->second.empty()) {
            once_.erase(queued);
        }
        return response;
    }
    if (auto standing = standing_.find(request.url); standing != standing_.end()) {
        return standing->second;
    }
    if (responder_) {
        return responder_(request);
    }
    return HttpResponse::WithStatus(404, fmt::format("no scripted answer for {}", request.url));
}

void ScriptedHttpClient::Deliver(Pending pending) {
    mainThread_.Post(HttpCompletionRegistry::Delivery(completions_, pending.id, std::move(pending.response)));
}

}  // namespace platform::net
