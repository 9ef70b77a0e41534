/*
 * Dresses a lobby card button and carries its tap through to card play. Init fills the visuals
 * from `machine`, which must be set first. A tap raises the lobby's click block, plays a press
 * animation and, when that ends, makes the card current and opens the play screen.
 */
#include "cards/SlotButton.h"

#include "ads/AdShow.h"
#include "cards/CardPictures.h"
#include "cards/GameplayController.h"
#include "cards/SlotMenuController.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "wallet/CurrencyConroller.h"

namespace cards {

void SlotButton::Awake() {
    if (auto* button = GetComponent<platform::ui::Button>()) {
        clicked_ = button->onClick.Connect([this] { PlayTapAnimation(); });
    } else {
        platform::log::Error("SlotButton on {} has no button to tap", name());
    }
}

void SlotButton::Init() {
    if (!machine) {
        platform::log::Error("SlotButton on {} has no card", name());
        return;
    }
    if (cover) {
        cover->sprite = CardPictures::Cover(*machine);
    }
    if (banner) {
        // Drawn afresh on each call, so calling Init again can change the banner.
        banner->sprite = platform::Random::Default().Value() > 0.5f ? yellowBanner : purpleBanner;
    }
    if (worth) {
        const auto& chosen = wallet::CurrencyConroller::currency;
        // A card without server state shows a prize of 0, and with no chosen currency the number
        // stands alone.
        const int32_t prize = machine->ServerInfo ? machine->ServerInfo->mainPrize : 0;
        worth->text = (chosen ? chosen->symbol : std::string()) + std::to_string(prize);
    }
    if (_wadIcon) {
        _wadIcon->SetActive(false);
    }
}

void SlotButton::PlayTapAnimation() {
    BlockClicks();
    platform::Transform& shape = transform();
    // The second ping-pong loop plays the first backwards, so the button ends at full scale after
    // twice kPressSeconds.
    platform::tween::TweenSystem::Of(world())
        .LocalScale(shape, {1, 1, 1}, {kPressedScale, kPressedScale, 1}, kPressSeconds)
        .SetLoops(2, platform::tween::LoopType::PingPong)
        .OnComplete([self = platform::Ref<SlotButton>(this)] {
            // The button may be gone by the time the tween completes.
            if (self) {
                self->FinishAnimation();
            }
        });
}

void SlotButton::BlockClicks() {
    SlotMenuController* lobby = SlotMenuController::instance.get();
    if (lobby && lobby->clickBlock) {
        lobby->clickBlock->SetActive(true);
    }
}

void SlotButton::FinishAnimation() {
    // Must come before either way of opening, since card play opens whichever card is current.
    GameplayController::currentMachine = machine;
    // The ad-card step shows an ad when one is due and opens card play.
    if (ads::AdShow* show = ads::AdShow::instance) {
        show->TryToShowCard();
        return;
    }
    platform::log::Warning("SlotButton on {}: no ad-card step, the card opens without it", name());
    SlotMenuController* lobby = SlotMenuController::instance.get();
    if (!lobby || !lobby->gameplayScreen) {
        platform::log::Error("SlotButton on {}: no card play screen to open", name());
        return;
    }
    lobby->gameplayScreen->Enter();
}

// Points a cloned button at its own copied parts; `machine` is not remapped.
void SlotButton::RemapReferences(const platform::CloneMap& map) {
    map.Remap(cover);
    map.Remap(banner);
    map.Remap(worth);
    map.Remap(_wadIcon);
}

}  // namespace cards
