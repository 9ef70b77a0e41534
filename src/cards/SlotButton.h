#pragma once

#include <string>

#include "cards/SlotMachine.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cards {

// A card's button in the lobby. A tap plays a short press animation: it blocks further clicks at its
// start and opens the card at its end.
class SlotButton : public platform::Behaviour<SlotButton> {
  public:
    static constexpr float kPressSeconds = 0.1f;
    static constexpr float kPressedScale = 0.92f;

    // The card this button opens; a built-in definition, set by the lobby.
    SlotMachine* machine = nullptr;
    platform::Ref<platform::ui::Image> cover;
    // A ribbon, yellow or purple at random.
    platform::Ref<platform::ui::Image> banner;
    // The jackpot label.
    platform::Ref<platform::ui::Text> worth;
    // Ribbon picture names.
    std::string yellowBanner;
    std::string purpleBanner;
    // Hidden on every button.
    platform::Ref<platform::GameObject> _wadIcon;

    // Shows the card: its cover, a ribbon and the jackpot in the chosen currency.
    void Init();
    // The tap animation's start: no other card may be tapped while this one opens.
    void BlockClicks();
    // The tap animation's end: this card becomes the one card play opens, and it opens through the
    // ad-card step.
    void FinishAnimation();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void PlayTapAnimation();

    platform::Connection clicked_;
};

}  // namespace cards
