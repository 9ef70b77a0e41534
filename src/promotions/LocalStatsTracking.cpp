/*
 * Counts backend events into named stats and collects a token in reportedTokens when a stat
 * crosses a threshold or an instant event occurs. Data runs from OnEventData through
 * ProcessEventStats and IncrementStat to OnStatValueIncreased, which leads to
 * CheckForThresholdCPAEvent; CheckForInstantCPAEvent listens to OnEventData directly. Nothing is
 * counted until the settings arrive and Init has run. Session and total stats share _stats, but
 * the preferences keep the totals alone.
 */
#include "promotions/LocalStatsTracking.h"

#include <exception>

#include <fmt/format.h>

#include "app/values/DictionaryExtensions.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace promotions {

namespace {

void Log(const std::string& text) {
    platform::log::Info("CPA Event Controller - " + text);
}

}  // namespace

void LocalStatsTracking::Awake() {
    instance = this;
    settingsArrived_ = backend::GameSettings::GrabedSettings.Connect([this] { Init(); });
    increased_ = OnStatValueIncreased.Connect(
        [this](const std::string& name, float from, float to) { CheckForThresholdCPAEvent(name, from, to); });
    processed_ = backend::AWS::OnEventData.Connect(
        [this](const backend::EventData& data) { ProcessEventStats(data); });
    instant_ = backend::AWS::OnEventData.Connect(
        [this](const backend::EventData& data) { CheckForInstantCPAEvent(data); });
}

void LocalStatsTracking::OnDestroy() {
    increased_.Disconnect();
    processed_.Disconnect();
    instant_.Disconnect();
    if (instance == this) {
        instance = nullptr;
    }
}

void LocalStatsTracking::Init() {
    // Makes Init run once: later settings signals no longer reach it.
    settingsArrived_.Disconnect();
    const std::string saved = preferences ? preferences->GetString(_lifetimeStatsPrefKey) : std::string();
    if (!saved.empty()) {
        if (auto stats = platform::json::Read<std::map<std::string, float>>(saved)) {
            _stats = std::move(stats).value();
            Log("Lifetime Stats found and deserialized");
        } else {
            Log("Lifetime Stats unreadable: " + stats.error().message);
        }
    } else {
        Log("Lifetime Stats not found checking server");
        // Init does not depend on the answer, so counting can start from what _stats holds now.
        if (backend::AWS* aws = backend::AWS::Instance) {
            aws->CallLambdaFunctionWithTypedCallback<LifetimeStatsReturnObj>(
                kFunctionName,
                LifetimeStatsPayload{.gameName = backend::GameSettings::gameName, .UID = aws->UserId()},
                [self = platform::Ref<LocalStatsTracking>(this)](
                    const std::string& error, std::optional<LifetimeStatsReturnObj> answer) {
                    if (!self || !error.empty() || !answer) {
                        return;
                    }
                    if (answer->dictionary.empty()) {
                        Log("No Server LT stats found");
                        return;
                    }
                    // The stats taken over here are not saved at once; the next IncrementStat
                    // writes them.
                    if (auto stats = platform::json::Read<std::map<std::string, float>>(answer->dictionary)) {
                        // Counts made before the answer are lost: the backend's record wins on a new device.
                        self->_stats = std::move(stats).value();
                        Log("Lifetime Stats found and deserialized");
                    } else {
                        Log("Server LT stats unreadable: " + stats.error().message);
                    }
                });
        }
    }
    // Prefixes and tracked stats must be in place before _initialised is set and the queue is
    // replayed, because ProcessEventStats reads them.
    TakeSettings();
    _initialised = true;
    Log("CPA event controller initialised");
    if (!_dataBeforeInit.empty()) {
        Log("Processing events called before init");
        std::vector<backend::EventData> queued = std::move(_dataBeforeInit);
        _dataBeforeInit.clear();
        for (const backend::EventData& data : queued) {
            ProcessEventStats(data);
        }
    }
}

// Without game settings both fields keep their values; settings without a stats part give a
// default StatsSettings.
void LocalStatsTracking::TakeSettings() {
    if (!backend::GameSettings::gameSettings) {
        return;
    }
    _statsSettings = backend::GameSettings::gameSettings->statsSettings.value_or(backend::StatsSettings{});
    _cpaEvents = backend::GameSettings::gameSettings->cpaEvents;
}

void LocalStatsTracking::ProcessEventStats(const backend::EventData& data) {
    Log("Reacting to event");
    if (!_initialised) {
        // Events before Init wait here in order of arrival, since the stats they raise are not
        // known yet.
        _dataBeforeInit.push_back(data);
        return;
    }
    try {
        auto found = _statsSettings.trackedStats.find(data.eventDescription);
        if (found == _statsSettings.trackedStats.end()) {
            Log("_valueMapper.TryGetValue(" + data.eventDescription + ") FAILED");
            return;
        }
        Log("_valueMapper.TryGetValue(" + data.eventDescription + ") FOUND");
        for (const backend::IncrementSettings& increment : found->second) {
            // "1" counts the event itself; any text other than "1" and "numberInfo" takes
            // numberInfo2.
            const float amount = increment.incrementBy == "1"            ? 1.0f
                                 : increment.incrementBy == "numberInfo" ? data.numberInfo
                                                                         : data.numberInfo2;
            // One event raises two stats: with prefixes s_ and t_, a property wins raises s_wins
            // and t_wins by the same amount.
            IncrementStat(_statsSettings.sessionPrefix + increment.propertyToIncrement, amount);
            IncrementStat(_statsSettings.totalPrefix + increment.propertyToIncrement, amount);
        }
    } catch (const std::exception& error) {
        Log(error.what());
    }
}

void LocalStatsTracking::IncrementStat(const std::string& name, float amount) {
    auto [from, to] = app::DictionaryExtensions::Increment(_stats, name, amount);
    // An amount of zero or less raises no signal, so thresholds are tested on growth only; the
    // stats are saved in either case.
    if (to > from) {
        OnStatValueIncreased.Raise(name, from, to);
    }
    SaveLifetimeStats();
}

void LocalStatsTracking::SaveLifetimeStats() {
    if (!preferences) {
        return;
    }
    std::map<std::string, float> totals;
    for (const auto& [name, value] : _stats) {
        // Session stats are left out, so they start over at the next run while totals go on.
        if (name.starts_with(_statsSettings.totalPrefix)) {
            totals.emplace(name, value);
        }
    }
    preferences->SetString(_lifetimeStatsPrefKey, platform::json::WriteCompact(totals));
    Log("Saved Lifetime Stats");
}

void LocalStatsTracking::CheckForThresholdCPAEvent(const std::string& name, float from, float to) {
    for (const backend::EventProperties& event : _cpaEvents) {
        // The property has to be the full stat name, prefix included.
        if (event.property != name || event.type != "threshold") {
            continue;
        }
        for (const backend::EventCriteria& criterion : event.criteria) {
            // The lower bound is open and the upper closed, so a growing stat meets a threshold in
            // one step only: going from 8 to 12 meets 10, going from 10 to 12 does not.
            if (from < criterion.threshold && criterion.threshold <= to) {
                Log(fmt::format("Fired event related to {0}, threshold: {1}, token: {2}", event.property,
                                platform::text::FormatGeneral(criterion.threshold), criterion.token));
                reportedTokens.push_back(criterion.token);
                // One token per event entry and step: from 0 to 25 with thresholds 10 and 20, in
                // that order, only the first is reported.
                break;
            }
        }
    }
}

void LocalStatsTracking::CheckForInstantCPAEvent(const backend::EventData& data) {
    // Unlike stats, instant events before Init are not queued; the replay in Init runs
    // ProcessEventStats alone.
    if (!_initialised) {
        return;
    }
    for (const backend::EventProperties& event : _cpaEvents) {
        if (event.property == data.eventDescription && event.type == "instant") {
            for (const backend::EventCriteria& criterion : event.criteria) {
                Log("Fired event related to " + event.property + ", token: " + criterion.token);
                reportedTokens.push_back(criterion.token);
            }
            // The first matching entry gives all its tokens and ends the search.
            return;
        }
    }
}

}  // namespace promotions
