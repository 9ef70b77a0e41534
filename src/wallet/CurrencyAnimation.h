#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "wallet/MovementEnd.h"

namespace wallet {

// The coin flight of a win: five coins fly into the wallet display, and the new balances are announced
// as the last one sets off.
class CurrencyAnimation : public platform::Behaviour<CurrencyAnimation> {
  public:
    static constexpr int kCoins = 5;
    // Waits are doubles: a float 0.1 is a little more than 0.1 and would cost a frame.
    static constexpr double kCoinInterval = 0.1;
    static constexpr float kFlightSeconds = 0.4f;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kFadeDelay = 0.2f;
    static constexpr double kAnnounceAfter = 0.4;

    // Where the coins start and where they fly to, by anchored position.
    platform::Ref<platform::GameObject> start;
    platform::Ref<platform::GameObject> moneyEnds;
    platform::Ref<platform::GameObject> coinEnd;
    // Coin templates, each with an image: the "AUD", "USD", "EUR" and "GBP" coins, then the token coin
    // last.
    std::vector<platform::Ref<platform::GameObject>> coinTemplates;

    // ---- run time
    platform::Ref<platform::GameObject> lastTemplate;
    // The balances to announce, set from the spin claim's answer before the flight starts.
    int32_t newTotalToken = 0;
    float newTotalMoney = 0;

    void DoAnimation(MovementEnd end);
    // Announces the balances at once, without coins.
    void SkipAnimation();
    // For balances that came after the flight of their win: announces them at once, unless a flight
    // is about to announce anyway (it announces the newest balances when it does).
    void AnnounceLateTotals();

    // The template a coin flying to `end` is made from: by the chosen currency for money, the token
    // coin otherwise and for any other currency. Null when there are no templates.
    platform::GameObject* CoinTemplateFor(MovementEnd end) const;

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    platform::Routine Flight(MovementEnd end);
    platform::Routine Announce();
    void LaunchCoin(platform::GameObject& coinTemplate, MovementEnd end);
    void RaiseWalletChanged() const;

    // Game time at which the last flight's announcement is due; a flight cut short (its object
    // turned off) never announces, and is not waited for past that.
    double announceDue_ = -1;
};

}  // namespace wallet
