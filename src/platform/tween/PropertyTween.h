#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Unclamped, so that back, elastic and curve eases overshoot the ends as drawn.
inline float Interpolate(float from, float to, float progress) {
    return Lerp(from, to, progress);
}
inline Vector2 Interpolate(Vector2 from, Vector2 to, float progress) {
    return Vector2::Lerp(from, to, progress);
}
inline Vector3 Interpolate(Vector3 from, Vector3 to, float progress) {
    return Vector3::Lerp(from, to, progress);
}
inline Color Interpolate(Color from, Color to, float progress) {
    return Color::Lerp(from, to, progress);
}

// A tween of one value reached through a setter. Without a start value it reads one through the
// getter when it begins, after its delay.
template <typename T>
class PropertyTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    PropertyTween(TweenId id, Ref<EngineObject> owner, Getter getter, Setter setter, std::optional<T> from,
                  T to, float duration)
        : Tween(id, std::move(owner), duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          from_(std::move(from)),
          to_(std::move(to)) {}

  private:
    void Begin() override {
        if (!from_) {
            from_ = getter_ ? getter_() : to_;
        }
    }
    void Apply(float progress) override { setter_(Interpolate(*from_, to_, progress)); }
    void ApplyEndpoint(Endpoint endpoint) override { setter_(endpoint == Endpoint::Start ? *from_ : to_); }

    Getter getter_;
    Setter setter_;
    std::optional<T> from_;
    T to_;
};

}  // namespace platform::tween
