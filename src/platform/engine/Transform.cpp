/*
 * Computes world position, scale and rectangle size on demand from parent-relative values. Changes
 * push a stale mark down the hierarchy, and reads pull fresh values from the ancestors down.
 * Rectangles plug into the same path by deriving their size and local position from the parent
 * rectangle and their anchors.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace platform {

Transform* Transform::parent() const {
    GameObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

void Transform::Changed() {
    if (stale_) {
        return;
    }
    stale_ = true;
    if (changes_) {
        ++*changes_;
    }
    for (const auto& child : owner_->children()) {
        child->transform().Changed();
    }
}

// The order matters: RecomputeOwn reads the parent's stored size directly, so the parent is
// refreshed first. This also ensures that an up-to-date object never has a stale ancestor, which
// Changed relies on when it stops early.
void Transform::Recompute() const {
    const Transform* up = parent();
    if (up) {
        up->Refresh();
    }
    RecomputeOwn();
    const Vector3 local = localPosition();
    if (up) {
        // Each ancestor moves and scales what lies below it.
        worldScale_ = Vector3::Scale(localScale_, up->worldScale_);
        // With the parent at 10 and scaled by 2, a local 3 lands at 16.
        worldPosition_ = up->worldPosition_ + Vector3::Scale(up->worldScale_, local);
    } else {
        worldScale_ = localScale_;
        worldPosition_ = local;
    }
    stale_ = false;
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
    Transform* up = parent();
    if (!up) {
        SetLocalPosition(worldPosition);
        return;
    }
    Vector3 scale = up->lossyScale();
    Vector3 offset = worldPosition - up->position();
    auto divide = [](float value, float by) {
        // On an axis with zero scale every local value lands on the parent's position, so 0 serves
        // and the division is avoided.
        return by == 0 ? 0.f : value / by;
    };
    SetLocalPosition({divide(offset.x, scale.x), divide(offset.y, scale.y), divide(offset.z, scale.z)});
}

void Transform::CopyFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localScale_ = other.localScale_;
    Changed();
}

Vector2 RectTransform::size() const {
    Refresh();
    return size_;
}

void RectTransform::RecomputeOwn() const {
    // The parent is up to date here, so its size is read as it stands.
    Vector2 parentSize;
    if (const Transform* up = parent(); up && up->AsRect()) {
        parentSize = up->AsRect()->size_;
    }
    // A parent 200 wide with anchors at 0.25 and 0.75 and a delta of 20 gives 100 + 20 = 120.
    size_ = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 extent = size();
    return {-Vector2::Scale(extent, pivot_), extent};
}

Rect RectTransform::worldRect() const {
    Rect local = rect();
    Vector3 scale = lossyScale();
    Vector3 origin = position();
    Vector2 min{origin.x + local.min.x * scale.x, origin.y + local.min.y * scale.y};
    Vector2 extent{local.size.x * scale.x, local.size.y * scale.y};
    // A negative scale mirrors the rectangle; keep min as the lower left corner.
    if (extent.x < 0) {
        // With the origin at 0, local min -25, width 100 and scale -1, min starts at 25 and the
        // extent at -100; they become -75 and 100.
        min.x += extent.x;
        extent.x = -extent.x;
    }
    if (extent.y < 0) {
        min.y += extent.y;
        extent.y = -extent.y;
    }
    return {min, extent};
}

Vector2 RectTransform::AnchorReference() const {
    Transform* up = parent();
    if (!up || !up->AsRect()) {
        return {};
    }
    Rect parentRect = up->AsRect()->rect();
    // The pivot picks a point between the anchors: for a parent spanning -100 to 100, anchors 0.25
    // and 0.75 and pivot 0 give -100 + 200 * 0.25 = -50.
    return parentRect.min +
           Vector2::Scale(parentRect.size, Vector2::LerpComponents(anchorMin_, anchorMax_, pivot_));
}

Vector3 RectTransform::localPosition() const {
    Vector2 local = AnchorReference() + anchoredPosition_;
    return {local.x, local.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    // For rectangles x and y live in the anchored position; only z is kept in localPosition_.
    Set(anchoredPosition_, position.xy() - AnchorReference());
    if (localPosition_.z != position.z) {
        localPosition_.z = position.z;
        Changed();
    }
}

void RectTransform::CopyFrom(const Transform& other) {
    Transform::CopyFrom(other);
    if (const RectTransform* rect = other.AsRect()) {
        anchorMin_ = rect->anchorMin_;
        anchorMax_ = rect->anchorMax_;
        anchoredPosition_ = rect->anchoredPosition_;
        sizeDelta_ = rect->sizeDelta_;
        pivot_ = rect->pivot_;
    }
    Changed();
}

}  // namespace platform
