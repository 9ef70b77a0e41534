#pragma once

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace cards {

// On a one-big lobby page: once only one of the page's parts is left showing, the stacked column of
// the page is laid out as a row instead.
class CheckChildren : public platform::Behaviour<CheckChildren> {
  public:
    static constexpr float kRowSpacing = 25;

    // The object whose vertical layout is replaced: the page's column. This object when not set.
    platform::Ref<platform::GameObject> _layoutObject;

    // Replaces the vertical layout by a horizontal one that leaves its children's sizes alone. Once
    // replaced, there is nothing more to do.
    void ChangeLayout();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_layoutObject); }
};

}  // namespace cards
