#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/values/FloatVars.h"
#include "app/values/ValueCounter.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"

namespace app {

// Shows a shared float with two decimals, as money ("$5.00") when `money` is set. Until the lobby has
// the player's account (and so the currency) it leaves the text as it is, so that no amount shows in
// a currency the player has not chosen yet.
class FloatTextCounter : public platform::Behaviour<FloatTextCounter, ValueCounter> {
  public:
    // The chosen currency's symbol, empty while none is chosen. The wallet installs its own reader.
    inline static std::function<std::string()> chosenCurrencySymbol = [] {
        return std::string();
    };

    platform::Ref<FloatVars> _floatToWatch;
    bool money = false;

    void UpdateText() override;

  protected:
    platform::Signal<>* WatchedChange() const override {
        return _floatToWatch ? &_floatToWatch->OnChange : nullptr;
    }
    std::string_view Kind() const override { return "FloatTextCounter"; }
};

}  // namespace app
