/*
 * Plays the configured steps by handing each tween to the world's TweenSystem and counting
 * completions until the total worked out at the start is reached. DoSequence captures starting
 * states if a reset flag is set, totals the tweens, then starts them; every tween's completion
 * comes back through OnTweenFinish, which ends the run. The captured states are shared between the
 * end of a run and OnDisable, both of which put the objects back through RestoreStartingStates.
 * Capturing has to come before the first tween starts, since tweens move the very objects being
 * recorded.
 */
#include "app/animation/AnimationSequence.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace app {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using platform::ui::CanvasGroup;

void AnimationSequence::OnEnable() {
    if (_playOnEnable) {
        DoSequence();
    }
}

// DoSequence fills the list only when a reset flag is set, so without one there is normally
// nothing to put back here.
void AnimationSequence::OnDisable() {
    RestoreStartingStates();
}

// With no tweens configured the total is 0 and no completion ever arrives, so OnComplete is not
// raised.
void AnimationSequence::DoSequence() {
    if (_resetOnComplete || _resetOnDisable) {
        CaptureStartingStates();
    }

    tweensCompleted = 0;
    tweensToComplete = 0;
    for (const Step& step : _steps) {
        // A repeater plays its whole tween list once per target: 3 targets with 2 tweens count 6,
        // while a plain step with 2 tweens counts 2, giving a total of 8.
        const size_t perStep =
            step.Repeater ? step.Targets.size() * step.TweenData.size() : step.TweenData.size();
        tweensToComplete += static_cast<int>(perStep);
    }

    // Starting is a separate pass, so that the total is final before any tween can report its
    // completion.
    for (const Step& step : _steps) {
        if (!step.Repeater) {
            for (const TweenData& data : step.TweenData) {
                StartTween(data, data.Target.get(), step.Delay + data.Delay);
            }
            continue;
        }
        for (size_t i = 0; i < step.Targets.size(); ++i) {
            // The first target waits only the step delay. With Delay 0.5, DelayBetweenCycles 0.1
            // and a tween delay of 0.2, the third target (i = 2) starts after 0.5 + 0.2 + 0.2 =
            // 0.9.
            const float cycleDelay = step.Delay + step.DelayBetweenCycles * static_cast<float>(i);
            for (const TweenData& data : step.TweenData) {
                StartTween(data, step.Targets[i].get(), cycleDelay + data.Delay);
            }
        }
    }
}

void AnimationSequence::ResetTween() {
    platform::tween::TweenSystem::Of(world()).CompleteAll();
}

// An object named by several tweens is recorded several times, but all entries are taken before
// anything moves, so they agree and restoring them in turn gives the same result.
void AnimationSequence::CaptureStartingStates() {
    startingStates.clear();
    for (const Step& step : _steps) {
        if (step.Repeater) {
            for (const auto& target : step.Targets) {
                Capture(target);
            }
        }
    }
    for (const Step& step : _steps) {
        for (const TweenData& data : step.TweenData) {
            Capture(data.Target);
        }
    }
}

void AnimationSequence::Capture(const Ref<GameObject>& target) {
    // A repeater's tweens usually name no target of their own.
    if (!target) {
        return;
    }
    StartingState state;
    state.Target = target;
    // Objects with a screen rectangle are recorded by anchored position, others by world position;
    // IsUi tells the restore which of the two fields was filled.
    if (const platform::RectTransform* rect = target->rectTransform()) {
        state.AnchoredPos = rect->anchoredPosition();
        state.IsUi = true;
    } else {
        state.Pos = target->transform().position();
    }
    if (const auto* group = target->GetComponent<CanvasGroup>()) {
        state.Alpha = group->alpha;
    }
    startingStates.push_back(state);
}

// The list is kept after restoring, so a second call, such as hiding the object after a completed
// run, applies the same states again.
void AnimationSequence::RestoreStartingStates() {
    for (const StartingState& state : startingStates) {
        // The target may have been destroyed since it was captured.
        if (!state.Target) {
            continue;
        }
        if (state.IsUi) {
            if (platform::RectTransform* rect = state.Target->rectTransform()) {
                rect->SetAnchoredPosition(state.AnchoredPos);
            }
            if (auto* group = state.Target->GetComponent<CanvasGroup>()) {
                group->alpha = state.Alpha;
            }
        } else {
            state.Target->transform().SetPosition(state.Pos);
        }
    }
}

// The delay passed in already combines step, cycle and tween delays. Each path that starts a tween
// must lead to exactly one OnTweenFinish, or the count no longer matches the total.
void AnimationSequence::StartTween(const TweenData& data, GameObject* target, float delay) {
    // A skipped tween never completes, so the run it belongs to raises no OnComplete.
    if (!target) {
        platform::log::Warning("Animation sequence on {} has a tween without a target", name());
        return;
    }
    auto& tweens = platform::tween::TweenSystem::Of(world());
    platform::RectTransform* rect = target->rectTransform();
    platform::tween::TweenId id;

    switch (data.TweenType) {
        case TweenType::Scale:
            id = tweens.LocalScale(target->transform(), data.StartingScale, data.EndScale, data.Duration);
            break;
        case TweenType::Position:
            if (rect) {
                platform::log::Warning("Doing a position tween on UI...");
            }
            id = tweens.Position(target->transform(), Vector3(data.StartPos), Vector3(data.EndPos),
                                 data.Duration);
            break;
        case TweenType::AnchoredPositionAbsolute:
        case TweenType::AnchoredPositionRelative: {
            if (!rect) {
                platform::log::Warning("no rect transform on {}", target->name());
                return;
            }
            // Relative ends are taken from where the object stands when the sequence starts.
            const platform::Vector2 base = data.TweenType == TweenType::AnchoredPositionRelative
                                               ? rect->anchoredPosition()
                                               : platform::Vector2{};
            // Both ends are offsets from the base: for an object at (100, 50), StartPos (0, -20)
            // and EndPos (0, 0) relative run from (100, 30) to (100, 50). The absolute kind has a
            // zero base and uses them as they are.
            id = tweens.AnchoredPosition(*rect, base + data.StartPos, base + data.EndPos, data.Duration);
            break;
        }
        case TweenType::Alpha: {
            auto* group = target->GetComponent<CanvasGroup>();
            if (!group) {
                platform::log::Warning("Trying to do alpha change without a canvas group");
                return;
            }
            id = platform::ui::TweenAlpha(tweens, *group, data.StartAlpha, data.EndAlpha, data.Duration);
            break;
        }
    }

    // The sequence may be gone before its tweens end (their targets can outlive it).
    Ref<AnimationSequence> self(this);
    platform::tween::TweenBuilder(tweens, id).SetDelay(delay).SetCurve(data.Curve).OnComplete([self] {
        if (self) {
            self->OnTweenFinish();
        }
    });
}

void AnimationSequence::OnTweenFinish() {
    ++tweensCompleted;
    // The test is for equality, so only the completion that lands exactly on the total ends the
    // run: of 8 tweens, the first 7 return here.
    if (tweensCompleted != tweensToComplete) {
        return;
    }
    // Destruction waits for the end of the frame, so the restore and the signal below still run on
    // this component.
    if (_destroyOnComplete) {
        world().Destroy(gameObject());
    }
    // Restoring comes before the signal, so listeners find the objects back at their starting
    // places.
    if (_resetOnComplete) {
        RestoreStartingStates();
    }
    OnComplete.Invoke();
}

void AnimationSequence::RemapReferences(const platform::CloneMap& map) {
    for (Step& step : _steps) {
        for (auto& target : step.Targets) {
            map.Remap(target);
        }
        for (TweenData& data : step.TweenData) {
            map.Remap(data.Target);
        }
    }
    // Captured states are remapped too; otherwise a clone being hidden would move the original's
    // objects.
    for (StartingState& state : startingStates) {
        map.Remap(state.Target);
    }
}

}  // namespace app
