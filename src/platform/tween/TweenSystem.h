#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenBuilder.h"

namespace platform::tween {

enum class KillMode {
    Stop,      // leave the target where it is, no completion
    Complete,  // jump to the final value and run the completion (endless tweens just stop)
};

// Runs the world's tweens once per frame, after Update: game-clock tweens by the game delta,
// unscaled ones by the unscaled delta. Completions run synchronously inside that update.
//
// Every tween holds its target by weak handle and ends quietly, without completion, once the target
// has been destroyed. Tweens created while the update runs (from a completion) take their first
// step in the next frame's update; tweens created earlier in the frame take part in this one.
class TweenSystem final : public EngineSystem {
  public:
    template <typename T>
    using Getter = std::function<T()>;
    template <typename T>
    using Setter = std::function<void(T)>;

    // The world's tween system, added on first use.
    static TweenSystem& Of(World& world);

    TweenSystem() = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    TweenBuilder LocalPosition(Transform& target, Vector3 from, Vector3 to, float duration);
    TweenBuilder Position(Transform& target, Vector3 from, Vector3 to, float duration);
    TweenBuilder AnchoredPosition(RectTransform& target, Vector2 from, Vector2 to, float duration);
    TweenBuilder LocalScale(Transform& target, Vector3 from, Vector3 to, float duration);

    // A value of float, Vector2, Vector3 or Color reached through a setter, living as long as `owner`
    // (a screen object or component); T follows from the end values. An empty owner binds the tween to
    // nothing: the setter must then stay valid until the tween ends.
    template <typename T>
    TweenBuilder Value(Ref<EngineObject> owner, std::type_identity_t<Setter<T>> setter, T from, T to,
                       float duration) {
        return Add(std::make_unique<PropertyTween<T>>(NextId(), std::move(owner), nullptr, std::move(setter),
                                                      std::optional<T>(std::move(from)), std::move(to),
                                                      duration));
    }
    // The same, starting from whatever the getter reads when the tween begins (after its delay).
    template <typename T>
    TweenBuilder ValueTo(Ref<EngineObject> owner, std::type_identity_t<Getter<T>> getter,
                         std::type_identity_t<Setter<T>> setter, T to, float duration) {
        return Add(std::make_unique<PropertyTween<T>>(NextId(), std::move(owner), std::move(getter),
                                                      std::move(setter), std::nullopt, std::move(to),
                                                      duration));
    }

    // Running or still in its delay.
    bool IsActive(TweenId id) const;
    size_t activeCount() const;

    // Returns false when `id` names no active tween.
    bool Kill(TweenId id, KillMode mode = KillMode::Stop);
    // Finishes every active finite tween at once, in creation order, including those still in their
    // delay: each jumps to its final value and its completion runs before the next one. Endless tweens
    // run on; tweens created by these completions are left for the update. Returns how many finished.
    size_t CompleteAll();

    // One update of every active tween.
    void Advance(double gameDelta, double unscaledDelta);

    void Tweens(World& world) override;

  private:
    friend class TweenBuilder;

    TweenId NextId() { return TweenId{nextId_++}; }
    TweenBuilder Add(std::unique_ptr<Tween> tween);
    Tween* Find(TweenId id) const;
    void Step(Tween& tween, double delta);
    void Complete(Tween& tween);
    void Finish(Tween& tween);
    void Compact();

    // Creation order, which is id order: lookups bisect, removal waits for Compact.
    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t nextId_ = 1;
    // Nesting of updates and completions in progress; finished tweens are dropped when it is back at 0,
    // so none is freed while its own completion runs.
    int busy_ = 0;
};

}  // namespace platform::tween
