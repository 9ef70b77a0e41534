#pragma once

#include <vector>

#include "app/animation/StartingState.h"
#include "app/animation/Step.h"
#include "app/animation/TweenData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

namespace app {

// Plays a configured list of tweens (scale, position, anchored position, group opacity) grouped in
// steps, and raises OnComplete once every tween it started has finished. Popups and effects play it
// whenever they are shown; card play starts it by code.
class AnimationSequence : public platform::Behaviour<AnimationSequence> {
  public:
    bool _playOnEnable = false;
    // Destroys the object (at the end of the frame) once all tweens have finished.
    bool _destroyOnComplete = false;
    // Puts the objects back where they started once all tweens have finished.
    bool _resetOnComplete = false;
    // Captures the starting states, so that hiding the object puts them back.
    bool _resetOnDisable = false;
    std::vector<Step> _steps;
    platform::Signal<> OnComplete;

    int tweensCompleted = 0;
    int tweensToComplete = 0;
    std::vector<StartingState> startingStates;
    // Only an editor preview sets it; the game never does.
    bool isPreviewMode = false;

    // Starts every tween at once, each waiting out its own delay. Starting again while a run is under
    // way restarts the count; completions of the earlier run still count toward the new total.
    void DoSequence();
    // Finishes every running tween of the world at once, not only this sequence's.
    void ResetTween();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CaptureStartingStates();
    void Capture(const platform::Ref<platform::GameObject>& target);
    void RestoreStartingStates();
    void StartTween(const TweenData& data, platform::GameObject* target, float delay);
    void OnTweenFinish();
};

}  // namespace app
