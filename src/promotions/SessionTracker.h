#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"

namespace promotions {

// Divides play into sessions: a trip out of the app shorter than the grace period continues the
// session; a longer one ends it (its length is reported) and starts a new one with a new identifier,
// which every analytics event carries.
class SessionTracker : public platform::Behaviour<SessionTracker> {
  public:
    static constexpr const char* kGuidKey = "currentSessionGuid";
    static constexpr const char* kStartTimeKey = "currentSessionStartTime";
    static constexpr const char* kEndTimeKey = "currentSessionEndTime";
    static constexpr const char* kLengthKey = "currentSessionLengthInSec";

    float gracePeriodInSeconds = 1800;
    float appResumeTimeStamp = 0;
    platform::PreferenceStore* preferences = nullptr;
    std::function<platform::text::DateTime()> utcNow = &platform::text::DateTime::UtcNow;

    // The identifier of the current session; empty without a live tracker.
    static std::string CurrentSessionGUID();

    // Interstitials and rewarded ads shown in this run, which the ads' failure events report.
    static int IntersSeen() { return intersSeen_; }
    static void SetIntersSeen(int value) { intersSeen_ = value; }
    static int RewardedSeen() { return rewardedSeen_; }
    static void SetRewardedSeen(int value) { rewardedSeen_ = value; }

    // The app started or came back to the foreground.
    void Resumed();
    // The app went to the background or is quitting.
    void Left();

  protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void StartNewSession();

    static inline platform::Ref<SessionTracker> live_;
    static inline int intersSeen_ = 0;
    static inline int rewardedSeen_ = 0;
    bool away_ = false;
};

}  // namespace promotions
