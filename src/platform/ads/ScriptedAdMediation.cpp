/*
 * An ad mediation steered by its caller: calls are recorded, readiness is set by hand, and ad
 * events go out only when a Raise method is called. Events pass through the main thread queue, as
 * they do with a real network, so listeners run later and not inside the raising call.
 */
#include "platform/ads/ScriptedAdMediation.h"

#include <utility>

namespace platform::ads {

ScriptedAdMediation::ScriptedAdMediation(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

void ScriptedAdMediation::SetInterstitialReady(const std::string& adUnit, bool ready) {
    if (ready) {
        readyInterstitials_.insert(adUnit);
    } else {
        readyInterstitials_.erase(adUnit);
    }
}

void ScriptedAdMediation::SetRewardedReady(const std::string& adUnit, bool ready) {
    if (ready) {
        readyRewarded_.insert(adUnit);
    } else {
        readyRewarded_.erase(adUnit);
    }
}

void ScriptedAdMediation::Raise(AdEvent& event, const std::string& adUnit) {
    // The event is held by reference and the unit by value, so the event must still exist when the
    // queue runs. The check in Post() covers only events that belong to this object.
    Post([&event, adUnit] { event.Invoke(adUnit, AdInfo::Of(adUnit, "Scripted")); });
}

void ScriptedAdMediation::Raise(AdErrorEvent& event, const std::string& adUnit, AdError error) {
    Post([&event, adUnit, error = std::move(error)] { event.Invoke(adUnit, error); });
}

void ScriptedAdMediation::RaiseDisplayFailed(FullScreenEvents& events, const std::string& adUnit,
                                             AdError error) {
    Post([&events, adUnit, error = std::move(error)] {
        events.displayFailed.Invoke(adUnit, error, AdInfo::Of(adUnit, "Scripted"));
    });
}

void ScriptedAdMediation::RaiseInitialised() {
    Post([this] {
        // Set before the event is raised, so a listener asking IsInitialised() gets the new
        // answer.
        initialised_ = true;
        initialised.Invoke();
    });
}

void ScriptedAdMediation::Initialise() {
    ++initialiseCalls;
    // When this is off, initialisation stays pending until RaiseInitialised() is called directly.
    if (answerInitialise) {
        RaiseInitialised();
    }
}

void ScriptedAdMediation::ShowInterstitial(const std::string& adUnit) {
    interstitialShows.push_back(adUnit);
    // Showing uses up the ready ad but raises nothing, and the call is recorded even for a unit
    // that was not ready. Displayed, hidden or failure events have to be raised separately.
    readyInterstitials_.erase(adUnit);
}

void ScriptedAdMediation::ShowRewarded(const std::string& adUnit) {
    rewardedShows.push_back(adUnit);
    readyRewarded_.erase(adUnit);
}

void ScriptedAdMediation::CreateBanner(const std::string& adUnit, BannerPosition position) {
    bannersCreated.push_back(adUnit);
    bannerPosition = position;
}

void ScriptedAdMediation::Post(std::function<void()> task) {
    mainThread_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (alive.lock()) {
            task();
        }
    });
}

}  // namespace platform::ads
