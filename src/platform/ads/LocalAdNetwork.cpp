/*
 * Simulates ad loading, display and failure by comparing due times with a clock instead of
 * contacting a service. A load records when its answer is due, Advance() settles what is due and
 * ages the shown ad, and Show() and Close() begin and end that ad. State changes at once, while
 * the matching event is built at that moment and queued through Post(), so listeners hear of it
 * later. Loads are not answered and ads do not become closeable unless Advance() keeps being
 * called.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/random/Random.h"

namespace platform::ads {

LocalAdNetwork::LocalAdNetwork(MainThreadQueue& mainThread, Clock clock, LocalAdNetworkSettings settings)
    : mainThread_(mainThread), clock_(std::move(clock)), settings_(settings) {
    if (!clock_) {
        // Without a clock from the caller, time is counted in seconds from construction, on a
        // steady clock that changes to the system time cannot move.
        clock_ = [start = std::chrono::steady_clock::now()] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
}

void LocalAdNetwork::Initialise() {
    log::Info("Local ad network - initialising for {}", log::MaskId(userId_));
    Post([this] {
        // Set inside the queued task, so IsInitialised() stays false until just before the event,
        // and listeners already read true.
        initialised_ = true;
        initialised.Invoke();
    });
}

void LocalAdNetwork::SetConsent(bool consented) {
    consent_ = consented;
    log::Info("Local ad network - targeted ads {}", consented ? "allowed" : "not allowed");
}

void LocalAdNetwork::Advance() {
    const double now = clock_();
    AnswerLoads(interstitials_, interstitialEvents, now);
    AnswerLoads(rewarded_, rewardedEvents, now);
    if (banner_ && banner_->loadDue && *banner_->loadDue <= now) {
        // Clearing the due time makes this a single answer: a banner that fails stays unloaded
        // until CreateBanner() is called again.
        banner_->loadDue.reset();
        const std::string adUnit = banner_->adUnit;
        if (Fails(settings_.loadFailureRate)) {
            Post([this, adUnit, error = LoadError()] { bannerEvents.loadFailed.Invoke(adUnit, error); });
        } else {
            banner_->loaded = true;
            Post([this, adUnit, info = InfoFor(adUnit)] { bannerEvents.loaded.Invoke(adUnit, info); });
        }
    }
    if (!shown_) {
        return;
    }
    ShownAd& ad = *shown_;
    ad.secondsShown = now - shownSince_;
    if (ad.kind == AdKind::Interstitial) {
        // With the default delay of 2 s, an ad shown for 1.9 s cannot be closed yet and one shown
        // for 2 s can.
        ad.closeable = ad.secondsShown >= settings_.interstitialCloseDelaySeconds;
        return;
    }
    const double left = settings_.adLengthSeconds - ad.secondsShown;
    // Rounded up so the count reaches 0 only when the time is over: with a 5 s ad, 0.8 s shown
    // leaves 4.2 s and gives 5.
    ad.secondsToReward = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    // The rewarded flag keeps later frames from queuing the reward again. A rewarded ad becomes
    // closeable only here, so its reward event is queued before Close() can queue the hidden one.
    if (left <= 0 && !ad.rewarded) {
        ad.rewarded = true;
        ad.closeable = true;
        Post([this, adUnit = ad.adUnit, info = InfoFor(ad.adUnit)] {
            rewardedEvents.receivedReward.Invoke(adUnit, info);
        });
    }
}

bool LocalAdNetwork::Close() {
    if (!shown_ || !shown_->closeable) {
        return false;
    }
    // Kind and unit are copied out first because the reset destroys the shown ad they belong to.
    const AdKind kind = shown_->kind;
    const std::string adUnit = shown_->adUnit;
    shown_.reset();
    Post([this, kind, adUnit, info = InfoFor(adUnit)] { EventsOf(kind).hidden.Invoke(adUnit, info); });
    return true;
}

void LocalAdNetwork::Click() {
    if (!shown_) {
        return;
    }
    Post([this, kind = shown_->kind, adUnit = shown_->adUnit, info = InfoFor(shown_->adUnit)] {
        EventsOf(kind).clicked.Invoke(adUnit, info);
    });
}

bool LocalAdNetwork::BannerShown() const {
    // Loading and visibility are tracked apart, so ShowBanner() may come before the load is
    // answered and the banner then appears once it has loaded.
    return banner_ && banner_->loaded && banner_->visible;
}

void LocalAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) {
    // Replaces any earlier banner, so the new one starts unloaded and hidden with a fresh due
    // time. Only the colour carries over.
    banner_ = Banner{.adUnit = adUnit,
                     .position = position,
                     .colour = banner_ ? banner_->colour : Color(),
                     .loadDue = clock_() + settings_.loadDelaySeconds};
}

void LocalAdNetwork::SetBannerColour(const std::string& adUnit, Color colour) {
    if (banner_ && banner_->adUnit == adUnit) {
        banner_->colour = colour;
    }
}

void LocalAdNetwork::ShowBanner(const std::string& adUnit) {
    if (banner_ && banner_->adUnit == adUnit) {
        banner_->visible = true;
    }
}

void LocalAdNetwork::HideBanner(const std::string& adUnit) {
    if (banner_ && banner_->adUnit == adUnit) {
        banner_->visible = false;
    }
}

void LocalAdNetwork::ShowDebugger() {
    // The unit counts include loads still waiting for their answer, not just ads ready to show.
    log::Info(
        "Local ad network - debugger: {} interstitial and {} rewarded units, load delay {} s, load "
        "failures {}, display failures {}",
        interstitials_.size(), rewarded_.size(), settings_.loadDelaySeconds, settings_.loadFailureRate,
        settings_.displayFailureRate);
}

void LocalAdNetwork::Load(Slots& slots, const std::string& adUnit) {
    // A unit that is loading or loaded already keeps its ad, as an SDK does.
    if (slots.contains(adUnit)) {
        return;
    }
    slots[adUnit] = Slot{.state = LoadState::Loading, .due = clock_() + settings_.loadDelaySeconds};
}

bool LocalAdNetwork::Ready(const Slots& slots, const std::string& adUnit) {
    auto it = slots.find(adUnit);
    return it != slots.end() && it->second.state == LoadState::Ready;
}

void LocalAdNetwork::Show(AdKind kind, const std::string& adUnit) {
    Slots& slots = kind == AdKind::Rewarded ? rewarded_ : interstitials_;
    // Read before the erase below, which would make the unit look as if it had never been loaded.
    const bool ready = Ready(slots, adUnit);
    // Either way the loaded ad is used up: a failed display needs a new load.
    if (ready) {
        slots.erase(adUnit);
    }
    // Fails when the unit has no ready ad, when another ad is still on screen, or by chance. The
    // order matters: the random draw is made only if the first two checks pass. The ad already on
    // screen is left untouched.
    if (!ready || shown_ || Fails(settings_.displayFailureRate)) {
        Post([this, kind, adUnit, error = DisplayError(), info = InfoFor(adUnit)] {
            EventsOf(kind).displayFailed.Invoke(adUnit, error, info);
        });
        return;
    }
    // The countdown starts at its full value, 5 for the default length, so it is right even if
    // drawn before the next Advance().
    shown_ = ShownAd{.kind = kind,
                     .adUnit = adUnit,
                     .secondsToReward = static_cast<int>(std::ceil(settings_.adLengthSeconds))};
    shownSince_ = clock_();
    Post([this, kind, adUnit, info = InfoFor(adUnit)] { EventsOf(kind).displayed.Invoke(adUnit, info); });
}

void LocalAdNetwork::AnswerLoads(Slots& slots, FullScreenEvents& events, double now) {
    // Failed units are collected and erased after the loop, since erasing the current map entry
    // would invalidate the iterator the loop still has to advance. Once erased, a unit can be
    // loaded again.
    std::vector<std::string> failed;
    for (auto& [adUnit, slot] : slots) {
        if (slot.state != LoadState::Loading || slot.due > now) {
            continue;
        }
        if (Fails(settings_.loadFailureRate)) {
            failed.push_back(adUnit);
            // Named anew: a lambda cannot capture a structured binding in every compiler the project uses.
            Post([&events, unit = adUnit, error = LoadError()] { events.loadFailed.Invoke(unit, error); });
        } else {
            slot.state = LoadState::Ready;
            Post([&events, unit = adUnit, info = InfoFor(adUnit)] { events.loaded.Invoke(unit, info); });
        }
    }
    for (const auto& adUnit : failed) {
        slots.erase(adUnit);
    }
}

bool LocalAdNetwork::Fails(double rate) {
    // Rates at or beyond the ends are settled without a random draw, so 0 never fails and 1 always
    // does. In between, a rate of 0.25 fails when the drawn value is below 0.25.
    if (rate <= 0) {
        return false;
    }
    if (rate >= 1) {
        return true;
    }
    return Random::Default().Value() < rate;
}

AdError LocalAdNetwork::LoadError() const {
    // Seconds to whole milliseconds: the default delay of 0.5 s is reported as 500. It is the
    // configured delay, not the time measured.
    const long latency = std::lround(settings_.loadDelaySeconds * 1000);
    AdError error = AdError::Of(settings_.errorCode, "No fill");
    error.adLoadFailureInfo = "the local ad network had no ad to give";
    error.waterfall.name = "Local waterfall";
    error.waterfall.latencyMillis = latency;
    error.waterfall.networkResponses.push_back(
        {.network = kNetworkName, .latencyMillis = latency, .credentials = "{}", .error = "No fill"});
    return error;
}

AdError LocalAdNetwork::DisplayError() const {
    return AdError::Of(settings_.errorCode, "The ad could not be shown");
}

AdInfo LocalAdNetwork::InfoFor(const std::string& adUnit) const {
    return AdInfo::Of(adUnit, kNetworkName);
}

void LocalAdNetwork::Post(std::function<void()> task) {
    // The network may be gone by the time the queue runs (the program is shutting down).
    mainThread_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        // The lock fails once alive_ has been destroyed with the network. The task is then
        // dropped, because it holds a bare pointer or reference into the network.
        if (alive.lock()) {
            task();
        }
    });
}

}  // namespace platform::ads
