#pragma once

#include <functional>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace promotions {

// The help walkthrough, created from its template by whoever opens it. It reports that it started,
// and whether the player finished it or skipped it.
class Onboarding : public platform::Behaviour<Onboarding> {
  public:
    // Run when the walkthrough closes, before its screen object goes; set by its opener.
    std::function<void()> OnClose;
    // The help pages; the iOS pictures stand in for them on Apple devices, where they are set.
    platform::Ref<platform::GameObject> _screen1;
    platform::Ref<platform::GameObject> _screen2;
    platform::Ref<platform::GameObject> _iosOverrideScreen1;
    platform::Ref<platform::GameObject> _iosOverrideScreen2;
    // Leads from the first page to the second, which the close button belongs to.
    platform::Ref<platform::ui::Button> _nextButton;
    // Finishes the walkthrough.
    platform::Ref<platform::ui::Button> _closeButton;
    platform::Ref<platform::ui::Button> _skipButton;

    void Next();
    void Skip();
    void CloseHelp();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void ShowPage(int page);
    // false when it had already closed.
    bool Close();
    void Record(const char* description) const;

    // A second tap in the frame of the first must not run the close action again.
    bool closing_ = false;
};

}  // namespace promotions
