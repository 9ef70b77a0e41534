#pragma once

#include "cards/ImageInfo.h"
#include "cards/SlotSpinner.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace cards {

// The payline of one reel: a trigger that remembers the last symbol row it touched. Once the reel has
// stopped, only the row on the payline touches it, so `currentImage` is the reel's result. It follows
// the physics steps, so it can trail the reel's final move by a step.
class SlotController : public platform::Behaviour<SlotController> {
  public:
    platform::Ref<SlotSpinner> spinner;
    platform::Ref<ImageInfo> currentImage;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerStay2D(platform::physics::Collider2D& other) override;

  private:
    void See(platform::physics::Collider2D& other);
};

}  // namespace cards
