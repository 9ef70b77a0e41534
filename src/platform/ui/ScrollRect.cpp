/*
 * Moves the content within the viewport by drag, wheel or normalized position, working in world
 * units. ComputeBounds measures both rectangles, ClampOffset finds the move that closes a gap at
 * an edge, and MoveContent applies it. Drags and wheel turns are corrected at once, other changes
 * in LateUpdate. LateUpdate also compares the rectangles with those of the previous frame,
 * starting from what OnEnable recorded, and reports a difference through onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace platform::ui {

namespace {
float Along(Vector2 vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}
float& Writable(Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}
}  // namespace

bool ScrollRect::ComputeBounds(Bounds& bounds) const {
    const GameObject* view = viewport ? viewport.get() : &gameObject();
    if (!content || !content->rectTransform() || !view->rectTransform()) {
        return false;
    }
    bounds.view = view->rectTransform()->worldRect();
    bounds.content = content->rectTransform()->worldRect();
    Vector2 pivot = content->rectTransform()->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is measured as if it filled it, growing around its pivot;
        // the object itself is not resized. With a view of 100, content of 60 and a pivot of 0.5,
        // the lower edge moves by 20. Clamping then holds small content at the place its pivot
        // gives.
        float excess = Along(bounds.view.size, axis) - Along(bounds.content.size, axis);
        if (excess > 0) {
            Writable(bounds.content.min, axis) -= excess * Along(pivot, axis);
            Writable(bounds.content.size, axis) = Along(bounds.view.size, axis);
        }
    }
    return true;
}

float ScrollRect::NormalizedAlong(int axis) const {
    Bounds bounds;
    if (!ComputeBounds(bounds)) {
        return 0;
    }
    float contentSize = Along(bounds.content.size, axis);
    float viewSize = Along(bounds.view.size, axis);
    float viewMin = Along(bounds.view.min, axis);
    float contentMin = Along(bounds.content.min, axis);
    // Nothing is hidden here, and equal sizes would divide by zero below.
    if (contentSize <= viewSize) {
        return viewMin > contentMin ? 1.f : 0.f;
    }
    // Content of 300 that starts 50 before a view of 100 gives 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedAlong(0, position.x);
    SetNormalizedAlong(1, position.y);
}

// The inverse of NormalizedAlong: 0.25 with 200 hidden puts the content's lower edge 50 before the
// view's. The position is not limited to 0 to 1 here. Moves of 0.01 or less are dropped.
void ScrollRect::SetNormalizedAlong(int axis, float position) {
    Bounds bounds;
    if (!ComputeBounds(bounds)) {
        return;
    }
    float hidden = Along(bounds.content.size, axis) - Along(bounds.view.size, axis);
    float targetMin = Along(bounds.view.min, axis) - position * hidden;
    Vector2 delta;
    Writable(delta, axis) = targetMin - Along(bounds.content.min, axis);
    if (std::abs(Along(delta, axis)) > 0.01f) {
        MoveContent(delta);
    }
}

// For a view from 0 to 100, content from 10 to 310 gives -10, and content from -220 to 80 gives
// 20. Both gaps cannot occur together, since ComputeBounds makes the content at least as large as
// the view. The small tolerance keeps rounding errors from causing moves, and an axis that does
// not scroll is left alone.
Vector2 ScrollRect::ClampOffset(const Bounds& bounds) const {
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
            continue;
        }
        float minOffset = Along(bounds.view.min, axis) - Along(bounds.content.min, axis);
        float maxOffset = Along(bounds.view.max(), axis) - Along(bounds.content.max(), axis);
        if (minOffset < -0.001f) {
            Writable(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            Writable(offset, axis) = maxOffset;
        }
    }
    return offset;
}

// Needs content to be set; callers check it themselves or through ComputeBounds.
void ScrollRect::MoveContent(Vector2 worldDelta) {
    Transform& moved = content->transform();
    moved.SetPosition(moved.position() + Vector3(worldDelta));
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    if (!content) {
        return;
    }
    runtime_->dragging = true;
    // From where the touch began, so the content keeps up with the finger over the drag threshold.
    runtime_->pointerStart = event.pressWorldPosition;
    runtime_->contentStart = content->transform().position().xy();
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!runtime_->dragging || !content) {
        return;
    }
    // Measured from the start of the drag, not added up from event to event, so movement cut off
    // at an edge does not build up an error.
    Vector2 moved = event.worldPosition - runtime_->pointerStart;
    Vector2 target = content->transform().position().xy();
    if (horizontal) {
        target.x = runtime_->contentStart.x + moved.x;
    }
    if (vertical) {
        target.y = runtime_->contentStart.y + moved.y;
    }
    MoveContent(target - content->transform().position().xy());
    Bounds bounds;
    if (ComputeBounds(bounds)) {
        Vector2 offset = ClampOffset(bounds);
        if (offset != Vector2::Zero()) {
            MoveContent(offset);
        }
    }
}

void ScrollRect::OnEndDrag(const PointerEventData& /*event*/) {
    runtime_->dragging = false;
}

void ScrollRect::OnScroll(const PointerEventData& event) {
    // A wheel move during a drag would be lost anyway, as the next OnDrag places the content from
    // the drag's start.
    if (!content || runtime_->dragging) {
        return;
    }
    Vector2 delta = event.scrollDelta;
    // A vertical-only list also takes a sideways wheel, as desktop lists do.
    if (vertical && !horizontal && delta.y == 0) {
        delta.y = delta.x;
    }
    // Turning the wheel away shows what is above: the content moves down.
    Vector2 move{horizontal ? -delta.x * scrollSensitivity : 0, vertical ? -delta.y * scrollSensitivity : 0};
    if (move == Vector2::Zero()) {
        return;
    }
    MoveContent(move);
    Bounds bounds;
    if (ComputeBounds(bounds)) {
        Vector2 offset = ClampOffset(bounds);
        if (offset != Vector2::Zero()) {
            MoveContent(offset);
        }
    }
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
}

void ScrollRect::OnEnable() {
    // Moves from here on are reported; where the content starts is not a move.
    Bounds bounds;
    // When nothing can be measured yet, the first successful LateUpdate records the rectangles
    // without reporting them.
    runtime_->hasPrevious = ComputeBounds(bounds);
    runtime_->previousView = bounds.view;
    runtime_->previousContent = bounds.content;
}

void ScrollRect::OnDisable() {
    // A drag left open would keep LateUpdate from correcting the content after the component is
    // enabled again.
    runtime_->dragging = false;
}

void ScrollRect::LateUpdate() {
    Bounds bounds;
    if (!ComputeBounds(bounds)) {
        return;
    }
    if (!runtime_->dragging) {
        Vector2 offset = ClampOffset(bounds);
        if (offset != Vector2::Zero()) {
            MoveContent(offset);
            // Measured again so that the corrected place is the one compared, stored and reported.
            ComputeBounds(bounds);
        }
    }
    if (runtime_->hasPrevious && bounds.view == runtime_->previousView &&
        bounds.content == runtime_->previousContent) {
        return;
    }
    bool first = !runtime_->hasPrevious;
    runtime_->hasPrevious = true;
    // Stored before listeners run: if one of them moves the content, the next LateUpdate sees that
    // as a new change. A resized view or content is reported too, not just a move.
    runtime_->previousView = bounds.view;
    runtime_->previousContent = bounds.content;
    if (!first) {
        onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace platform::ui
