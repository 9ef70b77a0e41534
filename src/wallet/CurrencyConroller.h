#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/currency.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "wallet/CurencyImage.h"

namespace wallet {

// The player's currency: asked for once on a choice screen, stored on the backend, and known from then
// on through every card state. It also keeps the chosen currency's artwork, which other screens use.
class CurrencyConroller : public platform::Behaviour<CurrencyConroller> {
  public:
    static inline platform::Ref<CurrencyConroller> instance;
    // The chosen currency; none while the player has not chosen.
    static inline std::optional<backend::currency> currency;
    // Both the artwork of the chosen currency, or none.
    static inline std::optional<CurencyImage> curencyImage;
    static inline std::optional<CurencyImage> CurrencySelected;

    // ---- settings
    platform::Ref<platform::ui::Button> continueBtn;
    platform::Ref<platform::State> currencyPopup;
    // Where the choice buttons are made.
    platform::Ref<platform::GameObject> currencyButtonsContainer;
    // One choice button: a button whose first child carries an on/off toggle and whose second child a
    // text.
    platform::Ref<platform::GameObject> currencyButtonTemplate;
    // Always show the chosen currency's icon.
    std::vector<platform::Ref<platform::ui::Image>> inGameCurrencyImages;
    std::vector<CurencyImage> curencyImages;
    std::string LambdaFuction = "CurrencySelected";

    // ---- run time
    std::vector<platform::Ref<platform::GameObject>> currencyChoiceButtons;
    // Picked but not yet confirmed.
    std::string tempCurrency;
    // Runs after the choice has been confirmed.
    std::function<void()> _onClose;

    // Asks for a currency if none is chosen; otherwise runs the callback (when given) at once.
    void ShowPopup(std::function<void()> selectedCallback = {});
    // A choice button was tapped.
    void CurencyClicked(platform::GameObject& button);
    // The confirm button's action: stores the picked currency on the backend.
    void Chosen();
    // Looks up the chosen currency's artwork and puts its icon into the fixed images.
    void SetCurrencyImage();
    std::optional<CurencyImage> GetActualCurrencyFromUser() const;
    void UpdateAllCurencyImages();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnSaved(const std::string& error);
    static const backend::currency* SettingsCurrency(const std::string& code);
};

}  // namespace wallet
