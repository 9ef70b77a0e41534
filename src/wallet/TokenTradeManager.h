#pragma once

#include <string>
#include <vector>

#include "app/values/IntVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace wallet {

class RedeemForm;

// The token trade screen: a voucher worth 5 in the player's currency for "coinsPerVoucher" tokens.
class TokenTradeManager : public platform::Behaviour<TokenTradeManager> {
  public:
    // ---- settings
    platform::Ref<platform::ui::Button> _redeemBtn;
    platform::Ref<platform::ui::Image> card;
    // Pictures of the voucher, one per currency, each named with its currency's code.
    std::vector<std::string> cashTypes;
    platform::Ref<platform::ui::Text> _cardTitle;
    platform::Ref<platform::ui::Text> _cardCoinAmount;
    platform::Ref<platform::ui::Text> _statusText;
    // Locked while this screen shows.
    platform::Ref<platform::ui::Button> redeemCoinsButton;
    platform::Ref<platform::ui::Button> redeemMoneyButton;
    platform::Ref<platform::GameObject> _redeemButton;
    platform::Ref<app::IntVar> _coins;
    // {0}: the tokens still missing.
    std::string _cannotCollectTextTemplate = "Collect {0} more tokens to trade them for cash.";
    std::string _canCollectText = "You have enough tokens: trade them for cash!";
    platform::Ref<RedeemForm> form;
    // The redeem button stays usable when the tokens suffice (left open otherwise).
    bool keepRedeemUsable = true;

    void Refresh();
    void OnRedeemPressed();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wallet
