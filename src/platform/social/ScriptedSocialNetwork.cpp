/*
 * Answers a game's sign-in and graph requests from results a test prepared beforehand, recording
 * the requests as they come in. Answers go out through Post, which hands them to the main-thread
 * queue. The current token ties the calls together: a delivered log-in sets it, LogOut clears it,
 * and GraphGet fails without it.
 */
#include "platform/social/ScriptedSocialNetwork.h"

#include <utility>

namespace platform::social {

ScriptedSocialNetwork::ScriptedSocialNetwork(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

void ScriptedSocialNetwork::Post(std::function<void()> task) {
    // Answers still queued when the double goes are dropped, as a real SDK's would be.
    mainThread_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        // The posted tasks capture a bare `this`, so this check must come before the task runs.
        if (alive.lock()) {
            task();
        }
    });
}

void ScriptedSocialNetwork::Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChange) {
    ++initCalls;
    visibility_ = std::move(onVisibilityChange);
    waitingInits_.push_back(std::move(onInitComplete));
    if (answerInit) {
        CompleteInit();
    }
}

void ScriptedSocialNetwork::CompleteInit() {
    // Taking the list first means an Init made later waits for its own completion and no callback
    // is queued twice.
    std::vector<InitCompleteCallback> waiting = std::move(waitingInits_);
    waitingInits_.clear();
    for (auto& callback : waiting) {
        Post([this, callback = std::move(callback)] {
            // Read when the task runs, and set before the callback so that it sees the final
            // state.
            initialized_ = initialises;
            if (callback) {
                callback();
            }
        });
    }
}

void ScriptedSocialNetwork::SetGameShown(bool shown) {
    Post([this, shown] {
        if (visibility_) {
            visibility_(shown);
        }
    });
}

void ScriptedSocialNetwork::AnswerGraph(std::string query, GraphResult result) {
    graphAnswers_.insert_or_assign(std::move(query), std::move(result));
}

GraphResult ScriptedSocialNetwork::GraphOk(std::string_view json) {
    GraphResult result;
    result.rawResult = std::string(json);
    result.resultDictionary = nlohmann::json::parse(json);
    return result;
}

void ScriptedSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions,
                                                     LoginCallback callback) {
    logins.push_back(std::move(permissions));
    LoginResult result = loginAnswer;
    if (!nextLogins_.empty()) {
        result = std::move(nextLogins_.front());
        nextLogins_.pop_front();
    }
    Post([this, result = std::move(result), callback = std::move(callback)] {
        // A cancelled or failed log-in leaves an earlier token in place.
        if (result.accessToken) {
            token_ = result.accessToken;
        }
        if (callback) {
            callback(result);
        }
    });
}

void ScriptedSocialNetwork::GraphGet(std::string query, GraphCallback callback) {
    graphQueries.push_back(query);
    auto found = graphAnswers_.find(query);
    GraphResult result =
        found != graphAnswers_.end() ? found->second : GraphResult::Failed("no scripted answer for " + query);
    // Checked at the call, not at delivery: a missing token overrides even a scripted answer,
    // while a LogOut made afterwards doesn't change an answer already queued.
    if (!token_) {
        result = GraphResult::Failed("An active access token must be used to query the current user.");
    }
    Post([result = std::move(result), callback = std::move(callback)] {
        if (callback) {
            callback(result);
        }
    });
}

void ScriptedSocialNetwork::LogOut() {
    ++logOuts;
    token_.reset();
}

}  // namespace platform::social
