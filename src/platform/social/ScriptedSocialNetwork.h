#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/social/SocialNetwork.h"

namespace platform::social {

// The social network for tests of game code: its log-in state is set by hand, its answers are
// scripted, and every request is recorded. Answers travel through the MainThreadQueue like a real
// SDK's, so they arrive in a later frame.
class ScriptedSocialNetwork final : public SocialNetwork {
  public:
    explicit ScriptedSocialNetwork(MainThreadQueue& mainThread);

    // ---- initialisation
    // When false, Init waits for CompleteInit instead of answering by itself.
    bool answerInit = true;
    // Whether an initialisation that ends leaves the SDK initialised.
    bool initialises = true;
    // Ends every initialisation waiting so far.
    void CompleteInit();
    // Already initialised, as in a scene loaded after the first one.
    void SetInitialized(bool initialized) { initialized_ = initialized; }

    // ---- log-in state
    void SetLoggedIn(AccessToken token) { token_ = std::move(token); }
    void SetLoggedOut() { token_.reset(); }

    // ---- answers
    // Log-ins take the answers scripted with AnswerNextLogin in order, then this one.
    LoginResult loginAnswer = LoginResult::Cancelled();
    void AnswerNextLogin(LoginResult result) { nextLogins_.push_back(std::move(result)); }
    // Every request of exactly this query gets this answer; other queries fail with "no scripted
    // answer for <query>".
    void AnswerGraph(std::string query, GraphResult result);
    // A successful answer holding this JSON object.
    static GraphResult GraphOk(std::string_view json);
    // Tells the game it is covered (false) or shown again (true).
    void SetGameShown(bool shown);

    // ---- what the game asked
    int initCalls = 0;
    int activations = 0;
    int logOuts = 0;
    std::vector<std::vector<std::string>> logins;
    std::vector<std::string> graphQueries;

    void Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChange) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return token_.has_value(); }
    std::optional<AccessToken> CurrentAccessToken() const override { return token_; }
    void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback callback) override;
    void GraphGet(std::string query, GraphCallback callback) override;
    void ActivateApp() override { ++activations; }
    void LogOut() override;

  private:
    void Post(std::function<void()> task);

    MainThreadQueue& mainThread_;
    bool initialized_ = false;
    std::optional<AccessToken> token_;
    std::vector<InitCompleteCallback> waitingInits_;
    VisibilityCallback visibility_;
    std::deque<LoginResult> nextLogins_;
    std::map<std::string, GraphResult, std::less<>> graphAnswers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::social
