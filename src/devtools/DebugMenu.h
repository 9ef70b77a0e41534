#pragma once

#include <functional>
#include <optional>
#include <string>

#include "devtools/GenericDebugObject.h"
#include "devtools/SpecificDebugObject.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "wallet/Wallet.h"

namespace devtools {

// A developer's panel that asks the backend to force states of the current player's account: a win
// of a chosen kind on a chosen card and spin, every card completed, the card state deleted, tokens or
// money added. After a card command it has the lobby fetch the card state again, so the lobby shows
// what was forced. The backend decides whether to honour the commands at all.
class DebugMenu : public platform::Behaviour<DebugMenu> {
  public:
    // ---- settings
    std::string genericDebugFunction;
    std::string specificDebugFunction;
    platform::Ref<platform::GameObject> winJackpotPopup;
    platform::Ref<platform::GameObject> winMoneyPopup;
    platform::Ref<platform::GameObject> winTokenPopup;
    platform::Ref<platform::ui::Dropdown> forceWinJackpitMachine;
    platform::Ref<platform::ui::Dropdown> forceWinMoneyMachine;
    platform::Ref<platform::ui::Dropdown> forceWinMoneyAmount;
    platform::Ref<platform::ui::Dropdown> forceWinMoneySpin;
    platform::Ref<platform::ui::Dropdown> forceWinTokenMachine;
    platform::Ref<platform::ui::Dropdown> forceWinTokenAmount;
    platform::Ref<platform::ui::Dropdown> forceWinTokenSpin;
    // The current player's user id.
    std::function<std::string()> userId;

    // ---- typed by the developer
    int tokensToAdd = 0;
    float moneyToAdd = 0;

    void ForceWin();
    void WinTokens();
    void WinMoney();
    void CompleteMachines();
    void DeleteState();
    void AddTokens();
    void AddMoney();
    void OnTokenChanges(const std::string& text);
    void OnMoneyChanges(const std::string& text);

    // Fills the card drop-downs from the lobby's card state; also when the panel is shown.
    void SetDropdowns();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    void Specific(const SpecificDebugObject& payload);
    void Generic(const GenericDebugObject& payload);
    void AddToWallet(const GenericDebugObject& payload);
    void ReloadDebugState();
    void HidePopups();
};

}  // namespace devtools
