#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace platform {

Transform* Transform::parent() const {
    GameObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (Transform* up = parent(); up; up = up->parent()) {
        scale = Vector3::Scale(scale, up->localScale_);
    }
    return scale;
}

Vector3 Transform::position() const {
    // position = parent's position + parent's lossy scale * local position, unrolled upwards in one
    // pass: each ancestor moves and scales what lies below it.
    Vector3 result = localPosition();
    for (const Transform* up = parent(); up; up = up->parent()) {
        result = up->localPosition() + Vector3::Scale(up->localScale_, result);
    }
    return result;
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
        return by == 0 ? 0.f : value / by;
    };
    SetLocalPosition({divide(offset.x, scale.x), divide(offset.y, scale.y), divide(offset.z, scale.z)});
}

void Transform::CopyFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localScale_ = other.localScale_;
}

Vector2 RectTransform::size() const {
    Vector2 parentSize;
    if (Transform* up = parent(); up && up->AsRect()) {
        parentSize = up->AsRect()->size();
    }
    return Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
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
    return parentRect.min +
           Vector2::Scale(parentRect.size, Vector2::LerpComponents(anchorMin_, anchorMax_, pivot_));
}

Vector3 RectTransform::localPosition() const {
    Vector2 local = AnchorReference() + anchoredPosition_;
    return {local.x, local.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    anchoredPosition_ = position.xy() - AnchorReference();
    localPosition_.z = position.z;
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
}

}  // namespace platform
