/*
 * Decides what happens between tapping a card and playing it: open it at once, show an
 * interstitial, or offer a rewarded ad in a pop-up. In trigger mode the decision is passed on as
 * an event; otherwise the count of cards played is matched against the server's schedule. The
 * matched entry's index is kept in adIndex, which later selects the ad to preload. Ad results come
 * back through actions that advance the count, report the ad and open the card.
 */
#include "ads/AdShow.h"

#include <fmt/format.h>

#include "ads/AdEvent.h"
#include "ads/Applovin.h"
#include "app/events/PotentialAdEvent.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace ads {

namespace {

constexpr const char* kLobbyToGameplay = "lobbyToGameplay";

// The pointer leads into the current settings, so it is fetched again for each use and not kept.
// It is null until settings exist.
const std::vector<backend::ShowTimes>* Schedule() {
    return backend::GameSettings::gameSettings ? &backend::GameSettings::gameSettings->whenToShowAds
                                               : nullptr;
}

void RecordFromCurrentLocation(const std::string& description, int numberInfo, const std::string& network) {
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation(description, static_cast<float>(numberInfo), network);
    }
}

}  // namespace

void AdShow::Awake() {
    // The first component wins; a second one destroys its own object and never takes over the
    // registration.
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    machinesPlayed = 0;
    Advert = GetComponent<Pellum::Applovin>();
}

void AdShow::Start() {
    // A component that lost the registration must not start the ads a second time.
    if (instance != this) {
        return;
    }
    if (!Advert) {
        platform::log::Error("AdShow - no ad facade on {}: no ad will show", name());
        return;
    }
    Advert->Initialise(_settings);
}

void AdShow::OnDestroy() {
    // The registration is a raw pointer, so it is cleared here to keep callers from reaching a
    // destroyed object. A rejected duplicate leaves it alone.
    if (instance == this) {
        instance = nullptr;
    }
}

void AdShow::TryToShowCard() {
    if (backend::GameStatusChecker::UseAdTriggers) {
        EventCallbacks::PotentialAdEvent(kLobbyToGameplay).FireEvent();
        ChangeToCardPlay();
        return;
    }
    platform::log::Info(fmt::format("Ads Show_card interval: {}", machinesPlayed));
    adIndex = -1;
    if (const auto* schedule = Schedule()) {
        for (size_t index = 0; index < schedule->size(); ++index) {
            // The match is exact. With entries after 2 and 5 cards, counts 0 and 1 match nothing
            // and only advance, and the third tap finds count 2 and picks index 0.
            if ((*schedule)[index].afterMachine == machinesPlayed) {
                adIndex = static_cast<int>(index);
                break;
            }
        }
    }
    platform::log::Info(fmt::format("Ads Show Bools {}", adIndex));
    if (adIndex < 0) {
        ++machinesPlayed;
        ChangeToCardPlay();
        return;
    }
    if (clickBlock) {
        clickBlock->SetActive(false);
    }
    // The schedule needs no null check here, since adIndex is 0 or more only when the loop found
    // an entry in it.
    const bool rewarded = (*Schedule())[static_cast<size_t>(adIndex)].type == "rewarded";
    // The count is not advanced yet. That happens in goToScratchAfterAd once the ad offered in the
    // pop-up succeeds, so a player who declines keeps the same count and meets the same entry on
    // the next card.
    if (rewarded && Advert && Advert->IsRewardedLoaded()) {
        if (continuePopup) {
            continuePopup->Enter();
        }
        // The pop-up stays in front of the card.
        ChangeToCardPlay();
        return;
    }
    if (!rewarded && Advert && Advert->IsInterstitialLoaded()) {
        RecordFromCurrentLocation("Ad_Started_Inter", machinesPlayed, Advert->InterNetwork);
        Advert->ShowInterstitial();
        // Runs right after the show call without waiting for the ad to close. It already opens the
        // card, so the call that follows finds the screen current and does nothing.
        goToScratchAfterAd();
        ChangeToCardPlay();
        return;
    }
    // Not loaded: the card opens without it and the same entry is tried with the next card.
    CallNextAd();
    ChangeToCardPlay();
}

void AdShow::Continue() {
    SendAdEvent("adsStarted");
    RecordFromCurrentLocation("Ad_Started_Rewarded", machinesPlayed, Advert ? Advert->RewardNetwork : "");
    if (!Advert) {
        // With no facade neither action would ever run, so the pop-up is closed here.
        LeaveContinuePopup();
        return;
    }
    // The failure action also runs when a watched ad closes, so the pop-up always goes away.
    Advert->ShowRewardedVideo(
        [self = platform::Ref<AdShow>(this)] {
            if (self) {
                self->goToScratchAfterAd();
            }
        },
        [self = platform::Ref<AdShow>(this)] {
            if (self) {
                self->LeaveContinuePopup();
            }
        });
}

void AdShow::goToScratchAfterAd() {
    ++machinesPlayed;
    SendAdEvent("adsWatched");
    ChangeToCardPlay();
    CallNextAd();
}

// Unlike goToScratchAfterAd, this also records the finished ad and closes the pop-up itself. The
// record follows the increment: an ad started at count 3 is reported finished with 4.
void AdShow::goToScratchAfterRewardedAd() {
    ++machinesPlayed;
    SendAdEvent("adsWatched");
    RecordFromCurrentLocation("Ad_Finished_Rewarded", machinesPlayed, Advert ? Advert->RewardNetwork : "");
    ChangeToCardPlay();
    CallNextAd();
    LeaveContinuePopup();
}

void AdShow::CallNextAd() {
    const auto* schedule = Schedule();
    // Preloads for the entry after the matched one: index 0 matched loads the type of entry 1.
    // Past the last entry, or without a schedule or facade, nothing is requested.
    const size_t next = static_cast<size_t>(adIndex + 1);
    if (!schedule || adIndex + 1 < 0 || next >= schedule->size() || !Advert) {
        return;
    }
    if ((*schedule)[next].type == "rewarded") {
        Advert->LoadRewarded();
    } else {
        Advert->LoadInterstitial();
    }
}

void AdShow::ChangeToCardPlay() {
    if (!gameplayScreen) {
        platform::log::Error("AdShow - no card play screen to open");
        return;
    }
    // Several paths call this more than once for one card; the check keeps the screen from being
    // entered again.
    if (!gameplayScreen->IsCurrent()) {
        gameplayScreen->Enter();
    }
}

void AdShow::LeaveContinuePopup() {
    // Exits only while the pop-up is current, so a repeated call does nothing.
    if (continuePopup && continuePopup->IsCurrent()) {
        continuePopup->Exit();
    }
}

void AdShow::SendAdEvent(const char* type) {
    // Not checked: a failed count is invisible to the player.
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->CallLambdaFunctionWithoutCallback(
            incrementAdsWatchedFunctionName,
            AdEvent{.FBid = userId ? userId() : std::string(), .type = type});
    }
}

void AdShow::RemapReferences(const platform::CloneMap& map) {
    map.Remap(clickBlock);
    map.Remap(Advert);
    map.Remap(continuePopup);
    map.Remap(gameplayScreen);
    map.Remap(_stateMachine);
}

}  // namespace ads
