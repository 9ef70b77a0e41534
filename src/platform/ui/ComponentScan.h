#pragma once

#include "platform/engine/GameObject.h"

namespace platform::ui {

// Visits the object's components of type T without collecting them first: layout and raycasts look
// at every object on every frame, and GetComponents would allocate each time.
template <typename T, typename Visitor>
void ForEachComponentOf(const GameObject& object, Visitor&& visit) {
    for (const auto& component : object.components()) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            visit(*match);
        }
    }
}

}  // namespace platform::ui
