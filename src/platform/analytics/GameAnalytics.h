#pragma once

#include <functional>

namespace platform::analytics {

// The game-analytics SDK as the game starts it: an optional tracking-authorisation request (on
// platforms that ask the player first) and initialisation.
class GameAnalytics {
  public:
    enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };
    using TrackingCallback = std::function<void(TrackingStatus status)>;

    GameAnalytics() = default;
    GameAnalytics(const GameAnalytics&) = delete;
    GameAnalytics& operator=(const GameAnalytics&) = delete;
    virtual ~GameAnalytics() = default;

    // The answer comes later, on the main thread.
    virtual void RequestTrackingAuthorization(TrackingCallback callback) = 0;
    virtual void Initialise() = 0;
    virtual bool IsInitialised() const = 0;
};

}  // namespace platform::analytics
