#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ResetOnCopy.h"
#include "platform/ui/TextAnchor.h"

namespace platform::ui {

// Arranges the active children of its object in a row or a column, with padding, spacing and an
// alignment, and may drive their widths and heights. Children with a LayoutElement that ignores
// layout are skipped. Changes are applied in one batch in the layout phase, just before rendering,
// so positions read in the frame of a change are the old ones (LayoutSystem).
//
// An object carries one layout group: a second one added while the first is still there (a deferred
// destroy has not gone through yet) logs an error and does nothing.
class LayoutGroup : public Component {
  public:
    struct Padding {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };
    // Per axis: 0 is horizontal, 1 vertical.
    struct AxisSizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };

    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Driving a child's size sets it from the child's layout sizes; otherwise its size is kept.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Children share the space left over, at least one part each.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    virtual bool vertical() const = 0;

    // Rebuilds in the next layout phase even if nothing it reads has changed.
    void MarkLayoutForRebuild() { runtime_->dirty = true; }
    bool rejected() const { return runtime_->rejected; }
    // Enabled, on an active object and not rejected: it takes part in layout.
    bool IsLaidOut() const { return isActiveAndEnabled() && !runtime_->rejected; }

    // The sizes this group asks of its own parent group: its children's sizes plus padding.
    AxisSizes totals(int axis) const { return runtime_->totals[static_cast<size_t>(axis)]; }

    // Layout passes, run by LayoutSystem: inputs bottom-up, then placement top-down, first for the
    // horizontal axis, then for the vertical one.
    void CalculateLayoutInput(int axis);
    void SetLayoutAlongAxis(int axis);

    // The children this group arranges.
    std::vector<GameObject*> LaidOutChildren() const;
    // The sizes of one child along an axis, as a driving group reads them.
    static AxisSizes LayoutSizesOf(const GameObject& child, int axis);
    // The group that arranges the object: the parent's, unless the object is skipped.
    static LayoutGroup* ArrangingGroup(const GameObject& object);
    // The group of the object that takes part in layout, if any.
    static LayoutGroup* ActiveGroupOn(const GameObject& object);

    // What the layout system compares between frames to see whether a chain needs a rebuild.
    struct Snapshot {
        std::vector<float> values;
        std::vector<Ref<GameObject>> children;
        bool operator==(const Snapshot&) const = default;
    };
    bool dirty() const { return runtime_->dirty; }
    void ClearDirty() { runtime_->dirty = false; }
    Snapshot& lastSnapshot() { return runtime_->lastSnapshot; }

  protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;

  private:
    AxisSizes ChildSizes(const GameObject& child, int axis, bool controlSize, bool forceExpand) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float PaddingAlong(int axis) const;

    struct Runtime {
        bool rejected = false;
        bool dirty = true;
        std::array<AxisSizes, 2> totals{};
        Snapshot lastSnapshot;
    };
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
