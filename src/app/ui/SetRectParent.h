#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace app {

// Moves its object under another parent, for screens whose actions re-home a piece of themselves.
class SetRectParent : public platform::Behaviour<SetRectParent> {
  public:
    // The object keeps its local values (anchors, position, size) under the new parent.
    void Set(platform::GameObject& parent) { gameObject().SetParent(&parent); }
};

}  // namespace app
