#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace cards {

// On a reel's restart row: when the row reaches the reset line (a trigger tagged "Triggers"), the strip
// jumps back to `startPos` and the reel counts one loop.
class BottomReset : public platform::Behaviour<BottomReset> {
  public:
    static constexpr std::string_view kResetLineTag = "Triggers";

    // The strip, which carries the reel's SlotSpinner.
    platform::Ref<platform::GameObject> imageParent;
    // The strip offset to jump back to.
    int32_t startPos = 0;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
};

}  // namespace cards
