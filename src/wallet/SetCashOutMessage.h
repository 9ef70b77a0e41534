#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace wallet {

// The cash-out reminder: what the money balance must reach, in the player's currency.
class SetCashOutMessage : public platform::Behaviour<SetCashOutMessage> {
  public:
    platform::Ref<platform::ui::Text> cashOutMessage;
    // {0}: the currency symbol.
    std::string cashOutMessageTemplate = "Reach {0}10 to cash out with PayPal. \n Keep playing!";

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(cashOutMessage); }

  protected:
    void OnEnable() override;
};

}  // namespace wallet
