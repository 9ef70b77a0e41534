#pragma once

#include "app/values/IntVar.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Text.h"

namespace app {

// Shows a shared integer with grouped thousands ("1,234,567") in the text on its own screen object,
// refreshed on every change of the value and when the game becomes ready, while it is shown.
class TextCounter : public platform::Behaviour<TextCounter> {
  public:
    platform::Ref<IntVar> _intToWatch;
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
