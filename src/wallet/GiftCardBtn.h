#pragma once

#include <memory>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "wallet/GiftCard.h"

namespace wallet {

// One gift card of the list: its picture and title; a tap opens the card's redeeming screen.
class GiftCardBtn : public platform::Behaviour<GiftCardBtn> {
  public:
    static inline std::shared_ptr<GiftCard> SelectedGiftCard;

    std::shared_ptr<GiftCard> _data;
    platform::Ref<platform::State> _cardRedeeming;
    platform::Ref<platform::ui::Image> _image;
    platform::Ref<platform::ui::Button> _btn;
    platform::Ref<platform::ui::Text> _title;

    void Refresh();
    void OnClicked();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
};

// Puts the currency symbol before the card's title once; the card itself keeps the change.
void PrefixSymbol(GiftCard& card);

}  // namespace wallet
