/*
 * Tracks progress through a named clip as a fraction of its length. An Animator joins its world's
 * AnimatorSystem when enabled and leaves it when disabled; the system is created on first use.
 * Each Animate pass hands both the game and the unscaled time step to Advance, which picks one.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform {

const Animator::Clip* Animator::Find(const std::string& clipName) const {
    auto it =
        std::find_if(clips.begin(), clips.end(), [&](const Clip& clip) { return clip.name == clipName; });
    return it == clips.end() ? nullptr : &*it;
}

void Animator::Play(const std::string& clipName, float normalizedTime) {
    if (!Find(clipName)) {
        log::Warning("Animator on {} has no clip named {}", name(), clipName);
        return;
    }
    // Kept as a name and looked up on each use, so changes to the public clips vector cannot leave
    // a dangling pointer.
    current_ = clipName;
    normalizedTime_ = normalizedTime;
}

bool Animator::IsPlaying() const {
    const Clip* clip = Find(current_);
    return clip && (clip->loop || normalizedTime_ < 1);
}

void Animator::Advance(double gameDelta, double unscaledDelta) {
    const Clip* clip = Find(current_);
    if (!clip) {
        return;
    }
    double delta = (unscaledTime ? unscaledDelta : gameDelta) * speed;
    // With a length of 2 seconds and speed 1, a step of 0.5 adds 0.25. A clip without length
    // advances by a whole clip in one step.
    double progress = clip->length > 0 ? delta / clip->length : 1.0;
    normalizedTime_ = static_cast<float>(normalizedTime_ + progress);
    if (!clip->loop && normalizedTime_ > 1) {
        normalizedTime_ = 1;
    }
}

void Animator::OnEnable() {
    // A clip chosen earlier is kept with its progress, so enabling again resumes it instead of
    // starting the default.
    if (current_.empty()) {
        if (!defaultClip.empty()) {
            Play(defaultClip);
        } else if (!clips.empty()) {
            Play(clips.front().name);
        }
    }
    AnimatorSystem::Of(world()).Add(*this);
}

void Animator::OnDisable() {
    AnimatorSystem::Of(world()).Remove(*this);
}

AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (auto* system = world.GetSystem<AnimatorSystem>()) {
        return *system;
    }
    return world.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Remove(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& entry) { return !entry || entry.get() == &animator; });
}

void AnimatorSystem::Animate(World& world) {
    std::erase_if(animators_, [](const Ref<Animator>& entry) { return !entry; });
    // Iterating over a copy keeps the loop valid if the list of animators changes during the pass.
    std::vector<Ref<Animator>> snapshot = animators_;
    for (const Ref<Animator>& animator : snapshot) {
        if (animator && animator->isActiveAndEnabled()) {
            animator->Advance(world.time().deltaTimeAsDouble(), world.time().unscaledDeltaTimeAsDouble());
        }
    }
}

}  // namespace platform
