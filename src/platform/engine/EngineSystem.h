#pragma once

namespace platform {

class World;

// A facility that takes part in the frame (physics, input, tweens, animation, layout, rendering).
// The world calls each hook at its place in the frame, in the order the systems were added.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // After FixedUpdate, inside each fixed step (the physics step).
    virtual void FixedStep(World& /*world*/) {}
    // Before the second start pass and Update: UI input.
    virtual void Input(World& /*world*/) {}
    // After Update: tweens.
    virtual void Tweens(World& /*world*/) {}
    // After the coroutine pass: animations.
    virtual void Animate(World& /*world*/) {}
    // After LateUpdate: layout rebuild, then rendering.
    virtual void Layout(World& /*world*/) {}
    virtual void Render(World& /*world*/) {}
    // The world is about to drop every object (scene change or shutdown).
    virtual void SceneUnloading(World& /*world*/) {}
};

}  // namespace platform
