#pragma once

#include <functional>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Button.h"

namespace promotions {

// The help walkthrough, created from its template by whoever opens it. Only its closing is here so
// far: one page whose button closes it; the walkthrough's pages and its analytics come later.
class Onboarding : public platform::Behaviour<Onboarding> {
  public:
    // Run when the walkthrough closes, before its screen object goes; set by its opener.
    std::function<void()> OnClose;
    platform::Ref<platform::ui::Button> _closeButton;

    void Skip();
    void CloseHelp();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void Close();

    // A second tap in the frame of the first must not run the close action again.
    bool closing_ = false;
};

}  // namespace promotions
