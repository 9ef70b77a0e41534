#pragma once

#include <functional>
#include <string>

#include "app/values/FloatVars.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Text.h"

namespace app {

// Shows a shared float with two decimals in the text on its own screen object, as money ("$5.00")
// when `money` is set. Until the lobby has the player's account (and so the currency) it leaves the
// text as it is, so that no amount shows in a currency the player has not chosen yet.
class FloatTextCounter : public platform::Behaviour<FloatTextCounter> {
  public:
    // The chosen currency's symbol, empty while none is chosen. The wallet installs its own reader.
    inline static std::function<std::string()> chosenCurrencySymbol = [] {
        return std::string();
    };

    platform::Ref<FloatVars> _floatToWatch;
    bool money = false;
    // Found on the same screen object when the counter is created.
    platform::Ref<platform::ui::Text> _text;

    void UpdateText();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_text); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Connection valueChanged_;
    platform::Connection gameReady_;
};

}  // namespace app
