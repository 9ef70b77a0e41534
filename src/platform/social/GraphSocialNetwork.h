#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"
#include "platform/social/SocialNetwork.h"

namespace platform::social {

// The social network played by the development backend's graph endpoints (docs/graph-protocol.md):
// a log-in is a test-user log-in as the configured user, which the backend answers with an access
// token; graph requests carry that token. Like a real SDK it keeps the log-in in a file of its own
// between runs, so a player who signed in stays signed in, and it covers the game (the visibility
// callback) while a log-in is under way.
class GraphSocialNetwork final : public SocialNetwork {
  public:
    struct Options {
        // The graph root, "{backend}/graph/"; empty when no backend is set, and then log-ins and graph
        // requests fail.
        std::string graphAddress;
        // The test user every log-in is made as; empty: log-ins fail and say how to set one.
        std::string testUser;
        // Where the log-in is kept between runs.
        std::filesystem::path loginFile;
    };

    static constexpr size_t kMaximumTestUserNameLength = 64;
    // The graph's error code for a token it does not take (unknown or revoked).
    static constexpr int kTokenErrorCode = 190;

    GraphSocialNetwork(net::HttpClient& http, MainThreadQueue& mainThread, Options options);
    ~GraphSocialNetwork() override;

    // 1 to 64 letters, digits, '.', '_' or '-': the names the backend takes.
    static Status CheckTestUserName(std::string_view name);

    void Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChange) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return token_.has_value(); }
    std::optional<AccessToken> CurrentAccessToken() const override { return token_; }
    void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback callback) override;
    void GraphGet(std::string query, GraphCallback callback) override;
    void ActivateApp() override;
    void LogOut() override;

  private:
    void LoadStoredLogin();
    void StoreLogin() const;
    void ForgetStoredLogin() const;
    void Post(std::function<void()> task);
    void SetGameShown(bool shown) const;
    net::HttpRequest Authorised(net::HttpRequest request) const;
    void OnLoginAnswer(const net::HttpResponse& response, const LoginCallback& callback);
    static bool IsRefusedToken(const net::HttpResponse& response);
    void OnTokenRefused(const std::string& reason);

    net::HttpClient& http_;
    MainThreadQueue& mainThread_;
    Options options_;
    bool initialized_ = false;
    bool loginUnderWay_ = false;
    std::optional<AccessToken> token_;
    // The backend refused the current token; its stored copy is gone.
    bool tokenRefused_ = false;
    VisibilityCallback visibility_;
    // Answers that arrive after this SDK is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The error text of a graph answer: the message of its error object when it has one, else the
// HTTP client's own text; empty for a successful answer.
std::string GraphErrorText(const net::HttpResponse& response);

}  // namespace platform::social
