#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace app {

// The busy overlay that screens put up while they wait for the backend. One lives at a time; it is
// up from the start of the scene until the card lobby takes it down.
class LoadingSpinnerController : public platform::Behaviour<LoadingSpinnerController> {
  public:
    // The live overlay; empty once it has been destroyed.
    static inline platform::Ref<LoadingSpinnerController> Instance;

    platform::Ref<platform::GameObject> _panel;

    void Show();
    void Hide();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_panel); }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void SetPanelVisible(bool visible);
};

}  // namespace app
