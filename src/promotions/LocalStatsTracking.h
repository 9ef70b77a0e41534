#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/EventData.h"
#include "backend/EventProperties.h"
#include "backend/StatsSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/json/Json.h"
#include "platform/storage/PreferenceStore.h"

namespace promotions {

struct LifetimeStatsPayload {
    std::string gameName;
    std::string UID;
    TARROWIN_JSON_FIELDS(LifetimeStatsPayload, gameName, UID)
};

struct LifetimeStatsReturnObj {
    // The stats as a JSON object text, or empty.
    std::string dictionary;
    TARROWIN_JSON_FIELDS(LifetimeStatsReturnObj, dictionary)
};

// Turns the analytics events into running counters, per run and for the player's lifetime, and
// reports the configured criteria as they are met. Which events count and which criteria exist come
// with the game settings.
class LocalStatsTracking : public platform::Behaviour<LocalStatsTracking> {
  public:
    static constexpr const char* kFunctionName = "Framework-GetLifetimeStats";
    static inline platform::StaticEvent<const std::string&, float, float> OnStatValueIncreased;
    static inline LocalStatsTracking* instance = nullptr;

    std::string _lifetimeStatsPrefKey = "LifetimeStats";
    platform::PreferenceStore* preferences = nullptr;

    std::map<std::string, float> _stats;
    bool _initialised = false;
    backend::StatsSettings _statsSettings;
    std::vector<backend::EventProperties> _cpaEvents;
    std::vector<backend::EventData> _dataBeforeInit;
    // The tokens of the criteria met in this run, in order; a partner may take them later.
    std::vector<std::string> reportedTokens;

    void Init();
    void ProcessEventStats(const backend::EventData& data);
    void IncrementStat(const std::string& name, float amount);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SaveLifetimeStats();
    void CheckForThresholdCPAEvent(const std::string& name, float from, float to);
    void CheckForInstantCPAEvent(const backend::EventData& data);
    void TakeSettings();

    platform::Connection settingsArrived_;
    platform::Connection increased_;
    platform::Connection processed_;
    platform::Connection instant_;
};

}  // namespace promotions
