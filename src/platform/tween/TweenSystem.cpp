/*
 * Creates tweens, steps them and ends them, by time, on request or because their target is gone.
 * New tweens are appended with growing ids, so the list stays sorted and Find can bisect it.
 * Ending a tween only marks it finished; removal is left to Compact, which does nothing while
 * busy_ is above 0. This keeps indexes and tween references valid while setters and completion
 * callbacks call back into the system.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform::tween {

namespace {
// A setter or getter that throws stops its own tween, with a log line, and the frame goes on.
template <typename Call>
bool Guarded(Tween& tween, const char* doing, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        log::Error("Tween {} failed while {} and was stopped: {}", tween.id().value, doing, error.what());
    } catch (...) {
        log::Error("Tween {} failed while {} and was stopped", tween.id().value, doing);
    }
    // Marking instead of erasing leaves the tween in place for the loop that is stepping it, while
    // Find no longer returns it.
    tween.MarkFinished();
    return false;
}
}  // namespace

TweenSystem& TweenSystem::Of(World& world) {
    if (auto* system = world.GetSystem<TweenSystem>()) {
        return *system;
    }
    return world.AddSystem<TweenSystem>();
}

TweenBuilder TweenSystem::LocalPosition(Transform& target, Vector3 from, Vector3 to, float duration) {
    Transform* transform = &target;
    // The setter holds a plain pointer. The owner passed with it lets Step drop the tween once the
    // object is gone, before the setter is called.
    return Value<Vector3>(
        target.gameObject(), [transform](Vector3 value) { transform->SetLocalPosition(value); }, from, to,
        duration);
}

TweenBuilder TweenSystem::Position(Transform& target, Vector3 from, Vector3 to, float duration) {
    Transform* transform = &target;
    return Value<Vector3>(
        target.gameObject(), [transform](Vector3 value) { transform->SetPosition(value); }, from, to,
        duration);
}

TweenBuilder TweenSystem::AnchoredPosition(RectTransform& target, Vector2 from, Vector2 to, float duration) {
    RectTransform* transform = &target;
    return Value<Vector2>(
        target.gameObject(), [transform](Vector2 value) { transform->SetAnchoredPosition(value); }, from, to,
        duration);
}

TweenBuilder TweenSystem::LocalScale(Transform& target, Vector3 from, Vector3 to, float duration) {
    Transform* transform = &target;
    return Value<Vector3>(
        target.gameObject(), [transform](Vector3 value) { transform->SetLocalScale(value); }, from, to,
        duration);
}

TweenBuilder TweenSystem::Add(std::unique_ptr<Tween> tween) {
    TweenId id = tween->id();
    tweens_.push_back(std::move(tween));
    return TweenBuilder(*this, id);
}

Tween* TweenSystem::Find(TweenId id) const {
    auto it = std::lower_bound(
        tweens_.begin(), tweens_.end(), id.value,
        [](const std::unique_ptr<Tween>& tween, uint64_t value) { return tween->id().value < value; });
    // For ids 1, 3 and 7, a search for 4 stops at 7 and one for 8 at the end; both give null. A
    // finished tween still waiting for Compact counts as gone too.
    if (it == tweens_.end() || (*it)->id() != id || (*it)->finished()) {
        return nullptr;
    }
    return it->get();
}

bool TweenSystem::IsActive(TweenId id) const {
    Tween* tween = Find(id);
    return tween && tween->TargetAlive();
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return !tween->finished() && tween->TargetAlive();
    }));
}

bool TweenSystem::Kill(TweenId id, KillMode mode) {
    Tween* tween = Find(id);
    // A tween whose target is gone can still be found until a pass notices; it is retired here
    // without completion and reported as not active.
    if (!tween || !tween->TargetAlive()) {
        if (tween) {
            tween->MarkFinished();
            Compact();
        }
        return false;
    }
    if (mode == KillMode::Complete && !tween->infinite()) {
        // Held above 0 while the completion runs, so that a Kill or CompleteAll made from it does
        // not free this tween.
        ++busy_;
        Complete(*tween);
        --busy_;
    } else {
        tween->MarkFinished();
    }
    Compact();
    return true;
}

size_t TweenSystem::CompleteAll() {
    // Ids grow with creation, so everything created by the completions below lies past this one.
    const uint64_t lastId = nextId_ - 1;
    size_t completed = 0;
    ++busy_;
    // With three tweens made so far nextId_ is 4 and lastId is 3; one created by a completion gets
    // id 4 and ends the loop. The size is read again each round because the vector may grow, which
    // moves the owning pointers but not the tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween* tween = tweens_[i].get();
        if (tween->id().value > lastId) {
            break;
        }
        if (tween->finished() || tween->infinite()) {
            continue;
        }
        if (!tween->TargetAlive()) {
            tween->MarkFinished();
            continue;
        }
        Complete(*tween);
        ++completed;
    }
    --busy_;
    Compact();
    return completed;
}

void TweenSystem::Complete(Tween& tween) {
    // A tween whose jump throws is stopped by Guarded, and its callback does not run.
    if (Guarded(tween, "completing", [&] { tween.JumpToEnd(); })) {
        Finish(tween);
    }
}

void TweenSystem::Finish(Tween& tween) {
    // Marked before the callback, so a Kill on this id from inside it returns false instead of
    // completing the tween again.
    tween.MarkFinished();
    std::function<void()> callback = tween.TakeOnComplete();
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error("OnComplete of tween {} failed: {}", tween.id().value, error.what());
    } catch (...) {
        log::Error("OnComplete of tween {} failed", tween.id().value);
    }
}

void TweenSystem::Step(Tween& tween, double delta) {
    if (!tween.TargetAlive()) {
        tween.MarkFinished();
        return;
    }
    bool ended = false;
    if (Guarded(tween, "updating", [&] { ended = tween.Advance(delta); }) && ended) {
        Finish(tween);
    }
}

void TweenSystem::Advance(double gameDelta, double unscaledDelta) {
    ++busy_;
    // Tweens appended by completions during this pass lie past `count` and wait for the next one.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (tween->finished()) {
            continue;
        }
        Step(*tween, tween->clock() == TweenClock::Game ? gameDelta : unscaledDelta);
    }
    --busy_;
    Compact();
}

void TweenSystem::Tweens(World& world) {
    Advance(world.time().deltaTimeAsDouble(), world.time().unscaledDeltaTimeAsDouble());
}

void TweenSystem::Compact() {
    if (busy_ > 0) {
        return;
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& tween) { return tween->finished(); });
}

}  // namespace platform::tween
