/*
 * Counts finished cards on the device and, when a moment suitable for an ad is announced, looks
 * for a server rule that holds. Events drive it: a completed slot raises the counter, a forced
 * refresh sets it back to 0, and a potential ad runs the rule check for its placement. The
 * counters live in the preference store under a per-player key, so they survive a restart and the
 * rules read them by name.
 */
#include "ads/AdPlacementChecker.h"

#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/SlotMenuController.h"

namespace ads {

void AdPlacementChecker::Awake() {
    potentialAd_ = EventCallbacks::PotentialAdEvent::Connect(
        *this, [this](EventCallbacks::PotentialAdEvent& potentialAd) { OnPotentialAdShow(potentialAd); });
    entityComplete_ = EventCallbacks::SlotCompleteEvent::Connect(
        *this, [this](EventCallbacks::SlotCompleteEvent& info) { OnEntityComplete(info); });
    forceRefresh_ = cards::SlotMenuController::OnForceRefresh.Connect([this] { OnForceRefresh(); });
}

// The handlers capture this object's raw pointer, so the connections must end before it goes away.
void AdPlacementChecker::OnDestroy() {
    potentialAd_.Disconnect();
    entityComplete_.Disconnect();
    forceRefresh_.Disconnect();
}

std::string AdPlacementChecker::CounterKey(const std::string& name) const {
    // For user "42" the counter "entitiesCompleteThisRefresh" is kept as
    // "42_entitiesCompleteThisRefresh". The id is asked for on each access, so a change of player
    // switches counters at once.
    return (userId ? userId() : std::string()) + "_" + name;
}

int AdPlacementChecker::GetPrefInt(const std::string& key) const {
    return preferences ? preferences->GetInt(CounterKey(key), 0) : 0;
}

void AdPlacementChecker::SetPrefInt(const std::string& key, int newValue) {
    if (preferences) {
        preferences->SetInt(CounterKey(key), newValue);
    }
}

void AdPlacementChecker::OnPotentialAdShow(EventCallbacks::PotentialAdEvent& potentialAd) {
    DoConditionChecks(potentialAd.PlacementName);
}

void AdPlacementChecker::OnEntityComplete(EventCallbacks::SlotCompleteEvent& /*info*/) {
    SetPrefInt(entitiesCompleteKey, GetPrefInt(entitiesCompleteKey) + 1);
}

void AdPlacementChecker::OnForceRefresh() {
    SetPrefInt(entitiesCompleteKey, 0);
}

void AdPlacementChecker::DoConditionChecks(const std::string& placementToCheck) {
    if (!backend::GameStatusChecker::UseAdTriggers || !backend::GameSettings::gameSettings) {
        return;
    }
    // Rules are tried in server order, and the first one for this placement whose conditions hold
    // ends the search, whether or not an ad could be shown.
    for (const backend::AdTrigger& rule : backend::GameSettings::gameSettings->adTriggers) {
        if (rule.placement != placementToCheck || rule.conditions.empty()) {
            continue;
        }
        // A condition that does not compare leaves the result as the conditions before it left it, so
        // it passes after a passing one and fails as the first.
        bool holds = false;
        // The conditions are joined by "and", stopping at the first failure. Equality is exact: a
        // value of 3 holds when the counter is 3 and no longer at 4.
        for (const backend::AdTriggerCondition& condition : rule.conditions) {
            if (condition.conditionOperator == "=") {
                holds = condition.value == GetPrefInt(condition.prop);
            }
            if (!holds) {
                break;
            }
        }
        if (!holds) {
            continue;
        }
        if (rule.adTypeToShow == "inter" && _adMediator) {
            if (_adMediator->IsInterstitialLoaded()) {
                if (backend::AWS* aws = backend::AWS::Instance) {
                    aws->RecordEventFromCurrentLocation("Ad_Started_Inter", 0, _adMediator->InterNetwork, 0,
                                                        rule.placement);
                }
                _adMediator->ShowInterstitial();
            } else {
                // Nothing is shown this time; the load only prepares an ad for a later moment.
                _adMediator->LoadInterstitial();
            }
        }
        return;
    }
}

}  // namespace ads
