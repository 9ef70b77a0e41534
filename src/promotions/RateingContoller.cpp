/*
 * Decides when the rating prompt appears and records that it was shown or answered.
 * ShouldShowPopup is the gate, Rating and Close are the ways out, and later checks read the stored
 * flag through hasSeenRatingPopup. Preferences, device services and analytics may each be absent,
 * and the step that needs them is then skipped.
 */
#include "promotions/RateingContoller.h"

#include "backend/AWS.h"
#include "cards/SlotMenuController.h"
#include "platform/log/Log.h"

namespace promotions {

bool RateingContoller::hasSeenRatingPopup() const {
    return preferences != nullptr && preferences->GetInt(kRatedGameKey, 0) == 1;
}

void RateingContoller::SetHasSeenRatingPopup(bool seen) {
    if (preferences != nullptr) {
        preferences->SetInt(kRatedGameKey, seen ? 1 : 0);
    } else {
        platform::log::Error("Rating - no preference store for \"RatedGame\"");
    }
    view = seen;
}

void RateingContoller::ShouldShowPopup() {
    const cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    // The count must exceed 150: a player with 150 spins is not asked, one with 151 is, provided
    // userInfoIsDone is set.
    if (!cards::SlotMenuController::userInfoIsDone || lobby == nullptr ||
        lobby->localSpinsPlayed <= kSpinsBeforeAsking || hasSeenRatingPopup()) {
        return;
    }
    if (ratingPopup) {
        ratingPopup->Enter();
    }
    SetHasSeenRatingPopup(true);
}

void RateingContoller::Rating() {
    const std::string address =
        storePageAddress + (deviceServices != nullptr ? deviceServices->PackageIdentifier() : std::string());
    if (deviceServices != nullptr) {
        if (auto opened = deviceServices->OpenAddress(address); !opened) {
            platform::log::Warning("Rating - the store page did not open: {}", opened.error().message);
        }
    } else {
        platform::log::Warning("Rating - no device to open {}", address);
    }
    // The event is recorded even when the page did not open.
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation("Link_Clicked", 0, address);
    }
    SetHasSeenRatingPopup(true);
    Close();
}

void RateingContoller::Close() {
    if (ratingPopup && ratingPopup->IsCurrent()) {
        ratingPopup->Exit();
    }
}

void RateingContoller::RemapReferences(const platform::CloneMap& map) {
    map.Remap(ratingPopup);
}

}  // namespace promotions
