#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/values/IntVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "wallet/GiftCard.h"
#include "wallet/Wallet.h"

namespace wallet {

// One gift card's redeeming screen: what it costs, how many tokens are missing, and the redemption,
// which the backend makes (it takes the cost off the tokens and records the request).
class GiftcardStatusScreen : public platform::Behaviour<GiftcardStatusScreen> {
  public:
    static inline std::shared_ptr<GiftCard> CurrentGiftData;

    // The card shown; the card picked in the list takes its place when the screen shows.
    std::shared_ptr<GiftCard> amazonGiftData;
    platform::Ref<platform::ui::Button> _redeemBtn;
    platform::Ref<platform::ui::Image> _cardImg;
    platform::Ref<platform::ui::Text> _cardTitle;
    platform::Ref<platform::ui::Text> _cardCoinAmount;
    platform::Ref<platform::ui::Text> _statusText;
    platform::Ref<app::IntVar> _coins;
    // {0}: the tokens still missing.
    std::string _cannotCollectTextTemplate = "Collect {0} more tokens to redeem this card.";
    std::string _canCollectText = "You have enough tokens: redeem this card!";
    std::string _redeemedText = "Redeemed! Your gift card is on its way by e-mail.";
    std::string _failedTextPrefix = "The card could not be redeemed: ";
    std::string cashOutFunctionName = "Korvane-dev-CashOut";

    bool isWaitingForResponse = false;

    void Refresh();
    // The redeem button: claims the current card at the backend.
    void OnVoucherCashedOut();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void OnAnswered(const std::string& error, const std::optional<Wallet>& wallet);
};

}  // namespace wallet
