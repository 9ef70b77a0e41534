#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace platform {

class GameObject;
class RectTransform;

// Position and scale of a screen object relative to its parent. Rotation is not modelled: nothing
// in the game turns.
//
// World values (position, lossy scale, a rectangle's size) are kept from one read to the next: any
// change of an object's own values, of an ancestor's, or of its place in the hierarchy marks the
// object and everything below it stale, and the next read works them out again from the nearest
// up-to-date ancestor. Physics reads the world boxes of every collider each step through deep
// chains of screen rectangles, most of which did not move.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 position) {
        if (position != localPosition_) {
            localPosition_ = position;
            Changed();
        }
    }

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        if (scale != localScale_) {
            localScale_ = scale;
            Changed();
        }
    }

    // The product of the scales of this object and its ancestors.
    Vector3 lossyScale() const;

    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);

    // Copies the settings of another transform of the same kind (used when cloning templates).
    virtual void CopyFrom(const Transform& other);

    // Marks the world values of this object and of everything below it stale. The setters call it;
    // the hierarchy calls it when the object moves to another parent.
    void Changed();

    // While watched, each time this transform's world values go stale (its own values, an
    // ancestor's or its place in the hierarchy changed since they were last read) adds one to
    // `changes`: a watcher that reads them all after each count can tell that none of them moved
    // without looking at any. Watches nest; every watch of one transform shares one counter.
    void Watch(uint64_t& changes) {
        ++watchers_;
        changes_ = &changes;
    }
    void Unwatch() {
        if (watchers_ > 0 && --watchers_ == 0) {
            changes_ = nullptr;
        }
    }

  protected:
    // Brings the world values up to date (the parent's first).
    void Refresh() const {
        if (stale_) {
            Recompute();
        }
    }
    // Works out this object's own derived values, the parent being up to date already.
    virtual void RecomputeOwn() const {}

    Vector3 localPosition_;

  private:
    void Recompute() const;

    GameObject* owner_;
    Vector3 localScale_ = Vector3::One();
    // Stale implies stale descendants, so marking stops at the first object already stale.
    mutable bool stale_ = true;
    uint32_t watchers_ = 0;
    uint64_t* changes_ = nullptr;
    mutable Vector3 worldPosition_;
    mutable Vector3 worldScale_ = Vector3::One();
};

// A screen rectangle: the position and size follow from the parent rectangle, the anchors, the pivot,
// the anchored position and the size delta.
class RectTransform final : public Transform {
  public:
    using Transform::Transform;

    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }

    // Setting the anchors keeps the anchored position and size delta, so the rectangle moves and
    // resizes with its anchors.
    void SetAnchorMin(Vector2 value) { Set(anchorMin_, value); }
    void SetAnchorMax(Vector2 value) { Set(anchorMax_, value); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Set(anchorMin_, min);
        Set(anchorMax_, max);
    }
    void SetAnchoredPosition(Vector2 value) { Set(anchoredPosition_, value); }
    void SetSizeDelta(Vector2 value) { Set(sizeDelta_, value); }
    void SetPivot(Vector2 value) { Set(pivot_, value); }

    // Fills the parent exactly: anchors (0,0)-(1,1), no offsets.
    void Stretch() {
        SetAnchors(Vector2::Zero(), Vector2::One());
        Set(anchoredPosition_, {});
        Set(sizeDelta_, {});
    }

    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 offsetMax() const {
        return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
    }

    Vector2 size() const;
    // The rectangle in its own local space, relative to its pivot.
    Rect rect() const;
    // The rectangle in world units (the canvas units of the root).
    Rect worldRect() const;

    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    void CopyFrom(const Transform& other) override;

  protected:
    void RecomputeOwn() const override;

  private:
    void Set(Vector2& field, Vector2 value) {
        if (field != value) {
            field = value;
            Changed();
        }
    }

    // Where the anchors place the pivot in the parent's local space, before the anchored position.
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 size_;
};

}  // namespace platform
