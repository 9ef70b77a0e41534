#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineSystem.h"

namespace platform {

// Plays named clips of a given length on one layer and reports how far the current one has got.
// The clips' visual effect belongs to whoever reads the normalised time (a splash logo, a pulse).
class Animator : public Behaviour<Animator> {
  public:
    struct Clip {
        std::string name;
        float length = 1;  // seconds
        bool loop = false;
    };

    std::vector<Clip> clips;
    float speed = 1;
    // Independent of the time scale when true.
    bool unscaledTime = false;
    // The clip started when the component is enabled; the first clip when empty.
    std::string defaultClip;

    void Play(const std::string& clipName, float normalizedTime = 0);
    const std::string& currentClip() const { return current_; }
    // 0 at the start of the clip, 1 at its end; keeps growing on looping clips.
    float normalizedTime() const { return normalizedTime_; }
    bool IsPlaying() const;

    // Called by the animation system once per frame.
    void Advance(double gameDelta, double unscaledDelta);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    const Clip* Find(const std::string& clipName) const;

    std::string current_;
    float normalizedTime_ = 0;
};

// Advances every enabled animator after the coroutine pass.
class AnimatorSystem : public EngineSystem {
  public:
    static AnimatorSystem& Of(World& world);

    void Add(Animator& animator) { animators_.emplace_back(&animator); }
    void Remove(Animator& animator);
    void Animate(World& world) override;

  private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace platform
