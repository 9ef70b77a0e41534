#pragma once

#include <string>

#include "app/values/FloatTextCounter.h"
#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Text.h"

namespace wallet {

class RedeemForm;

// Offers the cash-out by itself once a balance reaches its threshold: when the game becomes ready,
// and when a promotion's reward may have taken the tokens over the voucher's cost. Money wins over
// tokens when both are reached.
class ForceCashOut : public platform::Behaviour<ForceCashOut> {
  public:
    static inline platform::Ref<ForceCashOut> Instance;
    // The pop-up offers the token trade rather than the money cash-out.
    static inline bool IsCashingOutTokens = false;

    // ---- settings
    platform::Ref<app::FloatVars> money;
    platform::Ref<app::IntVar> tokens;
    // The pop-up's screen object; it carries a screen state.
    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::ui::Text> _text;
    std::string _moneyClaimText;
    std::string _tokenClaimText;
    platform::Ref<app::FloatTextCounter> _moneyCounterAndroid;
    platform::Ref<app::FloatTextCounter> _moneyCounterIOS;

    // Shows the pop-up when a threshold is reached; nothing before the game is ready.
    void DoForceCashOutChecks();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ShowPopup();
    void SetCounters(bool on);

    platform::Connection gameReady_;
};

}  // namespace wallet
