#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/AccessToken.h"
#include "platform/social/GraphResult.h"
#include "platform/social/LoginResult.h"

namespace platform::social {

// The social network's SDK as the sign-in uses it: initialisation, the log-in state and its access
// token, log-in and log-out, graph requests about the player, and the app-activation report.
//
// The SDK lives for the whole run, across scene loads, and its log-in state survives restarts. Every
// callback runs on the main thread, later (never inside the call that asked for it), and may find its
// caller gone: callers capture a platform::Ref to themselves rather than `this`.
class SocialNetwork {
  public:
    using InitCompleteCallback = std::function<void()>;
    // False while the SDK covers the game with screens of its own, true when the game shows again.
    using VisibilityCallback = std::function<void(bool gameShown)>;
    using LoginCallback = std::function<void(const LoginResult& result)>;
    using GraphCallback = std::function<void(const GraphResult& result)>;

    SocialNetwork() = default;
    SocialNetwork(const SocialNetwork&) = delete;
    SocialNetwork& operator=(const SocialNetwork&) = delete;
    virtual ~SocialNetwork() = default;

    // Starts initialising; `onInitComplete` runs once it has ended, after which IsInitialized tells
    // whether it worked. The latest `onVisibilityChange` given is the one told about covering screens.
    virtual void Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChange) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // None while nobody is logged in.
    virtual std::optional<AccessToken> CurrentAccessToken() const = 0;

    // The answer's token, when there is one, is already the current token when the callback runs.
    virtual void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback callback) = 0;
    // A GET of a path below the graph root about the logged-in player, e.g. "me?fields=first_name".
    virtual void GraphGet(std::string query, GraphCallback callback) = 0;
    // The app came to the front: the network counts it as an activation of the app.
    virtual void ActivateApp() = 0;
    // Forgets the current token at once.
    virtual void LogOut() = 0;
};

}  // namespace platform::social
