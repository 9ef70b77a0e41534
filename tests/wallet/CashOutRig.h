#pragma once

#include <string>

#include "app/loading/LoadingController.h"
#include "app/navigation/UiStateMachine.h"
#include "cards/LobbyRig.h"
#include "scenes/CashOutScreens.h"
#include "wallet/ForceCashOut.h"
#include "wallet/GiftCardBtn.h"
#include "wallet/GiftcardStatusScreen.h"
#include "wallet/RedeemForm.h"
#include "wallet/WalletController.h"

namespace wallet::testing {

constexpr const char* kCashOutFunction = "Korvane-dev-CashOut";
constexpr const char* kEmailFunction = "Korvane_GetSetUserEmail";

inline void ResetCashOutStatics() {
    RedeemForm::forcedCashOut = false;
    ForceCashOut::IsCashingOutTokens = false;
    GiftCardBtn::SelectedGiftCard.reset();
    GiftcardStatusScreen::CurrentGiftData.reset();
    app::UiStateMachine::isAnimating = false;
    app::LoadingController::gameReady = false;
}

// The lobby rig with the cash-out screens on its screens' machine, a cash-out minimum of 10 and a
// voucher of 5,000 tokens, and the lobby's state (in dollars) already in.
class CashOutRig : public cards::testing::LobbyRig {
  public:
    CashOutRig() {
        ResetCashOutStatics();
        backend::GameSettings::gameSettings->minimumCashoutAmount = 10;
        backend::GameSettings::gameSettings->coinsPerVoucher = 5000;
        platform::GameObject& screens = *menu->gameObject().parent();
        machine = screens.GetComponent<app::UiStateMachine>();
        world.BeginActivationBatch();
        auto& balances = world.CreateObject("Wallet", nullptr, platform::TransformKind::Plain)
                             .AddComponent<WalletController>();
        balances._tokens = values.tokens();
        balances._money = values.money();
        built = scenes::BuildCashOutScreens(world, screens, *machine, *menu, values);
        world.EndActivationBatch();
        Start(cards::testing::StateWith(cards::testing::Cards(1, 3), "USD"));
        functions->Answer(kEmailFunction, "{}");
    }
    ~CashOutRig() { ResetCashOutStatics(); }

    platform::GameObject* Screen(const std::string& name) const {
        return menu->gameObject().parent()->Find(name);
    }
    bool Shows(const std::string& name) const {
        platform::GameObject* screen = Screen(name);
        return screen && screen->activeInHierarchy();
    }
    template <typename T>
    T* At(const std::string& path) const {
        platform::GameObject* object = menu->gameObject().parent()->Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) const {
        auto* text = At<platform::ui::Text>(path);
        return text ? text->text : std::string("(no text at " + path + ")");
    }
    void Balances(int tokens, float money) {
        values.tokens().SetValue(tokens);
        values.money().SetValue(money);
    }
    void GameReady() {
        app::LoadingController::gameReady = true;
        app::LoadingController::OnGameReady.Raise();
        Frames();
    }
    void Enter(const std::string& screen) {
        Screen(screen)->GetComponent<platform::State>()->Enter();
        Frames();
    }

    app::UiStateMachine* machine = nullptr;
    scenes::CashOutScreens built;
    RedeemForm& form() const { return *built.form; }
    platform::ui::InputField& email() const {
        return *At<platform::ui::InputField>("CashOutForm/Panel/EmailInput");
    }
    platform::ui::Button& send() const {
        return *At<platform::ui::Button>("CashOutForm/Panel/CashoutButton");
    }
};

}  // namespace wallet::testing
