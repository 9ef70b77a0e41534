#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/ResetOnCopy.h"
#include "platform/ui/ScrollHandler.h"

namespace platform::ui {

// A scroll view: a content rectangle moved inside a viewport by dragging or by setting the
// normalised position. The content is kept covering the viewport (no elastic overshoot, no inertia):
// a drag past an end stops at the end.
//
// The normalised position is 0 when the content's left (bottom) edge is at the viewport's, 1 when
// its right (top) edge is. Content smaller than the viewport counts as filling it, placed by its
// pivot. onValueChanged fires in LateUpdate of every frame in which the content moved or the
// rectangles changed size, with the new normalised position.
class ScrollRect : public Behaviour<ScrollRect>, public DragHandler, public ScrollHandler {
  public:
    Ref<GameObject> content;
    // The own object when not set.
    Ref<GameObject> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Canvas units per wheel notch.
    float scrollSensitivity = 60;
    Signal<Vector2> onValueChanged;

    Vector2 normalizedPosition() const { return {NormalizedAlong(0), NormalizedAlong(1)}; }
    float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
    float verticalNormalizedPosition() const { return NormalizedAlong(1); }
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(float position) { SetNormalizedAlong(0, position); }
    void SetVerticalNormalizedPosition(float position) { SetNormalizedAlong(1, position); }

    bool dragging() const { return runtime_->dragging; }

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    // The wheel moves the content, up the list for a turn away from the person, and stops at its ends.
    void OnScroll(const PointerEventData& event) override;

    void RemapReferences(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Rect view;
        Rect content;
    };
    bool ComputeBounds(Bounds& bounds) const;
    float NormalizedAlong(int axis) const;
    void SetNormalizedAlong(int axis, float position);
    // How far the content must move to cover the viewport again.
    Vector2 ClampOffset(const Bounds& bounds) const;
    void MoveContent(Vector2 worldDelta);

    struct Runtime {
        bool dragging = false;
        Vector2 pointerStart;
        Vector2 contentStart;
        bool hasPrevious = false;
        Rect previousView;
        Rect previousContent;
    };
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
