#pragma once

#include "platform/engine/Component.h"

namespace platform::ui {

// Group opacity: settings that apply to everything below the object. Nested groups multiply their
// alpha and AND their flags, up to and including a group that ignores its parents. Disabled groups
// count for nothing.
class CanvasGroup : public Behaviour<CanvasGroup> {
  public:
    float alpha = 1;
    // False makes every widget below non-interactable; the widgets' own flags keep their values.
    bool interactable = true;
    // False lets touches pass through everything below, whatever its alpha.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace platform::ui
