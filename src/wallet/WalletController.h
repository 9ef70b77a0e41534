#pragma once

#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"

namespace wallet {

// Keeps the two shared balances at what the backend last returned: every wallet-changed event carries
// the complete new balances.
class WalletController : public platform::Behaviour<WalletController> {
  public:
    platform::Ref<app::IntVar> _tokens;
    platform::Ref<app::FloatVars> _money;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::Connection walletChanged_;
};

}  // namespace wallet
