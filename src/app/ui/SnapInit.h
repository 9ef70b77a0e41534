#pragma once

#include "platform/engine/Component.h"

namespace app {

// Starts the paged list on its object at its first page: the scroll view's content is put at its
// left and top ends as the object is created, before anything reads where the list stands.
class SnapInit : public platform::Behaviour<SnapInit> {
  protected:
    void Awake() override;
};

}  // namespace app
