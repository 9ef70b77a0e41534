/*
 * Declares the component behind the cash-out status screen, which reads a shared money value and
 * writes into widgets it is given from outside.
 */
#pragma once

#include "app/values/FloatVars.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace wallet {

// The cash-out status screen: how far the money balance is from a cash-out.
class CashOutCheck : public platform::Behaviour<CashOutCheck> {
  public:
    platform::Ref<platform::ui::Text> topText;
    platform::Ref<platform::ui::Text> _cashPrizeText;
    platform::Ref<platform::ui::Text> message;
    platform::Ref<platform::ui::Text> _iosCashDiff;
    // The balance itself, not a part of the screen, so RemapReferences leaves it alone. The other
    // references are remapped there, and a new widget reference needs its own line.
    platform::Ref<app::FloatVars> _cash;
    platform::Ref<platform::ui::Image> currency;
    // Shown together with goBackButton, and only while the balance is below the minimum.
    platform::Ref<platform::GameObject> GreyButton;
    platform::Ref<platform::GameObject> goBackButton;
    platform::Ref<platform::GameObject> _standardParent;
    platform::Ref<platform::GameObject> _iosParent;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Start() override;
    void OnEnable() override;
};

}  // namespace wallet
