#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/values/FloatVars.h"
#include "app/values/StringVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/text/EmailAddress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "wallet/Wallet.h"

namespace wallet {

// The cash-out form: asks for the e-mail a payout goes to, stores it on the backend and sends the
// claim, a money cash-out or a token trade. The backend decides and answers the new wallet.
class RedeemForm : public platform::Behaviour<RedeemForm> {
  public:
    // The form was opened by the forced cash-out pop-up: the player stays on it until a claim succeeds.
    static inline bool forcedCashOut = false;
    static constexpr bool (*EmailAddressValidator)(std::string_view) = &platform::text::IsEmailAddress;
    static constexpr const char* kTryAgain = "Try Again";

    // ---- settings
    std::string cashOutFunctionName = "Korvane-dev-CashOut";
    platform::Ref<platform::ui::InputField> _emailInput;
    platform::Ref<platform::ui::Button> _cashoutBtn;
    platform::Ref<platform::ui::Text> _redeemBtnText;
    platform::Ref<platform::ui::Text> _moneyText;
    platform::Ref<platform::ui::Image> _currencyImage;
    // The input's background for no text, an address that is not one, and a good address.
    std::string noEmailInputedSprite;
    std::string incorrectEmailInputedSprite;
    std::string correctEmailInputedSprite;
    platform::Ref<platform::ui::Image> _emailBackground;
    platform::Ref<platform::ui::Text> notEnoughString;
    platform::Ref<platform::State> notEnoughMoneyPopup;
    platform::Ref<platform::GameObject> successPopup;
    platform::Ref<platform::State> _formState;
    std::vector<platform::Ref<platform::GameObject>> leftHeaderBtns;
    platform::Ref<app::FloatVars> money;
    platform::Ref<app::StringVar> _email;

    // ---- run time
    bool isCashingOutTokens = false;
    std::string cashoutType;
    bool isWaitingForResponse = false;

    // The cash-out button: the form for money when the balance suffices, else the low-balance pop-up.
    void TryShowCashout();
    // The forced cash-out pop-up's button.
    void ForceCashout();
    // Opens the form, after a currency choice when none is made yet.
    void SetupAndShowForm(bool usingTokens);
    void OnEmailChanged();
    void EmailChanged(const std::string& newValue);
    // The send button: stores the e-mail, then sends the claim.
    void OnCashoutPressed();
    // Sends the claim only.
    void CashOut();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void ContinueCashout();
    void OnClaimAnswered(const std::string& error, const std::optional<Wallet>& wallet);
    void HoldForcedForm();
};

}  // namespace wallet
