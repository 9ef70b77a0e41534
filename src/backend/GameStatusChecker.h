#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StateMachine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"

namespace backend {

// Fetches the remote configuration of this app version when created and then at a fixed interval,
// keeps what it says in the statics below for the rest of the game, and shows the servers-down or
// update-required screen when the game may not be played.
class GameStatusChecker : public platform::Behaviour<GameStatusChecker> {
  public:
    // Fetch failures that are retried, counted over the whole run: after these, a failure goes
    // straight to the servers-down screen.
    static constexpr int kRetries = 3;
    static constexpr double kReachabilityPollSeconds = 0.5;
    static constexpr std::string_view kBingoChestsPromo = "bingochests";

    // The configuration said live and no update is needed. Reset when a checker is created; only ever
    // goes from false to true while it lives.
    inline static bool gameUp = false;
    // The environment qualifier of backend calls; empty until a configuration arrives.
    inline static std::string AwsQualifier;
    inline static int32_t EntitiesCompletedEventCap = 0;
    inline static bool SendAdjustEvents = false;
    inline static bool UseAdTriggers = false;
    // No configuration field feeds these two; they stay false.
    inline static bool InReview = false;
    inline static bool AllowAppleLogin = false;

    // ---- settings
    // The address the configuration files live under, ending where the file name begins
    // ("{backend}/config/").
    std::string _configURL;
    platform::Ref<platform::State> _serversDown;
    platform::Ref<platform::State> _updateVersion;
    float gameStatusCheckIntervalInSec = 60;
    // The app version whose configuration file is fetched ("config1.4.2.json").
    std::string appVersion = TARROWIN_APP_VERSION;
    // Services of the app; they outlive the scene.
    platform::net::HttpClient* http = nullptr;
    const platform::net::NetworkReachability* reachability = nullptr;

    // ---- run time
    int tries = 0;

    // Starts one fetch; the repeating timer calls it.
    void CheckGameStatus();

    std::string ConfigFileName() const { return "config" + appVersion + ".json"; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    platform::Routine RepeatChecks();
    platform::Routine FetchConfig();
    platform::Routine WaitUntilOnlineAndTryAgain();
    void ProcessConfig(const std::string& text);
    bool IsReachable() const;
    void ShowScreen(const platform::Ref<platform::State>& screen, std::string_view settingName);
    void RecordErrorPopup(std::string_view kind, std::string_view reason);
};

}  // namespace backend
