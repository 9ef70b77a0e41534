#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace cards {

// On a reel's restart row: when the row reaches the reset line (a trigger tagged "Triggers"), the strip
// jumps back towards `startPos` and the reel counts one loop. The jump is by whole loops, so the window
// shows the same pictures after it as before: the row is caught at a physics step, some way past the
// line, and a jump to a fixed offset would move the pictures by however far that was.
class BottomReset : public platform::Behaviour<BottomReset> {
  public:
    static constexpr std::string_view kResetLineTag = "Triggers";

    // The strip, which carries the reel's SlotSpinner.
    platform::Ref<platform::GameObject> imageParent;
    // The strip offset to jump back to. The strip lands as many whole loops above where it was as
    // bring it nearest to this, so a row caught further past the line lands further below it.
    int32_t startPos = 0;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
};

}  // namespace cards
