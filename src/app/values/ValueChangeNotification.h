#pragma once

#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Text.h"

namespace app {

// Pops up "+" and the amount by which a shared value has just grown ("+1,500" for tokens, "+0.25" for
// money). It shows the text's screen object and leaves hiding it to the screen (an animation on it),
// so the text belongs on a screen object of its own, not on this component's.
class ValueChangeNotification : public platform::Behaviour<ValueChangeNotification> {
  public:
    // Either or both may be set; with both, the float's amount is the one shown.
    platform::Ref<IntVar> _intToWatch;
    platform::Ref<FloatVars> _floatToWatch;
    platform::Ref<platform::ui::Text> _notificationText;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_notificationText); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ValueChanged();

    platform::Connection intChanged_;
    platform::Connection floatChanged_;
};

}  // namespace app
