#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotions/promotype.h"

namespace promotions {

// The lobby's launch button of the promotion: its face, the badge asking for more cards, and the dot
// that marks a chest to open.
class OpenPromoButton : public platform::Behaviour<OpenPromoButton> {
  public:
    platform::Ref<platform::ui::Image> OpenButton;
    std::string EnabledButtonIcon;
    std::string DisabledButtonIcon;
    platform::Ref<platform::GameObject> PlayMoreCardsContainer;
    platform::Ref<platform::ui::Text> PlayMoreCardsText;
    platform::Ref<platform::GameObject> NotificationIcon;
    platform::Ref<platform::ui::Text> NotEnoughCardsPopupText;
    promotype PromoType = promotype::bingoChests;

    void SetButton();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override { SetButton(); }
};

}  // namespace promotions
