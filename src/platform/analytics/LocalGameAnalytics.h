#pragma once

#include "platform/analytics/GameAnalytics.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::analytics {

// Game analytics kept in the log: it notes that it started, and the tracking request is answered
// "authorised" in the next frame, as no player is asked here.
class LocalGameAnalytics final : public GameAnalytics {
  public:
    explicit LocalGameAnalytics(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    void RequestTrackingAuthorization(TrackingCallback callback) override;
    void Initialise() override;
    bool IsInitialised() const override { return initialised_; }

  private:
    MainThreadQueue& mainThread_;
    bool initialised_ = false;
};

}  // namespace platform::analytics
