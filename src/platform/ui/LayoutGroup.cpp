/*
 * Measures the children of a layout group and places them, one axis at a time.
 * CalculateLayoutInput gathers their minimum, preferred and flexible sizes into the group's
 * totals, and SetLayoutAlongAxis shares out the group's actual size from those totals. A group
 * reads the totals of groups nested in its children, so the inner ones have to be calculated
 * first; placing runs the other way, since a group may set the size that an inner one then
 * divides. Axis 0 is width and axis 1 is height throughout.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/ComponentScan.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutSystem.h"

namespace platform::ui {

namespace {

float& Writable(Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}
float Along(Vector2 vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

bool IgnoresLayout(const GameObject& object) {
    bool ignores = false;
    ForEachComponentOf<LayoutElement>(object, [&](const LayoutElement& element) {
        // Disabled elements have no say, and one enabled element that opts out is enough.
        ignores = ignores || (element.enabled() && element.ignoreLayout);
    });
    return ignores;
}

// Children are anchored to the group's upper left corner; positions run rightwards and downwards.
void PlaceChild(RectTransform& child, int axis, float position, float size) {
    child.SetAnchors({0, 1}, {0, 1});
    Vector2 sizeDelta = child.sizeDelta();
    Writable(sizeDelta, axis) = size;
    child.SetSizeDelta(sizeDelta);
    Vector2 anchored = child.anchoredPosition();
    float pivot = Along(child.pivot(), axis);
    // The anchored position is that of the pivot, so the pivot's share of the size is added to the
    // edge. Position 10, size 100 and pivot 0.5 give x = 60; on the vertical axis, where y grows
    // upwards, a pivot of 0.25 gives -10 - 75 = -85.
    Writable(anchored, axis) = axis == 0 ? position + size * pivot : -position - size * (1 - pivot);
    child.SetAnchoredPosition(anchored);
}

}  // namespace

void LayoutGroup::Awake() {
    // The first group on the object wins, whatever order the objects wake in.
    for (const auto& component : gameObject().components()) {
        // Looking only at components before this one settles the winner by list order. An earlier
        // group that has not woken yet is not rejected, so it still counts.
        if (component.get() == this) {
            break;
        }
        auto* other = dynamic_cast<LayoutGroup*>(component.get());
        if (other && other->IsAlive() && !other->rejected()) {
            runtime_->rejected = true;
            log::Error("{} already has a layout group; remove it at once before adding another one", name());
            return;
        }
    }
}

void LayoutGroup::OnEnable() {
    runtime_->dirty = true;
    // A rejected group stays enabled but never joins the layout system.
    if (!runtime_->rejected) {
        LayoutSystem::Of(world()).Add(*this);
    }
}

void LayoutGroup::OnDisable() {
    if (LayoutSystem* system = world().GetSystem<LayoutSystem>()) {
        system->Remove(*this);
    }
}

LayoutGroup* LayoutGroup::ActiveGroupOn(const GameObject& object) {
    for (const auto& component : object.components()) {
        auto* group = dynamic_cast<LayoutGroup*>(component.get());
        if (group && group->IsLaidOut()) {
            return group;
        }
    }
    return nullptr;
}

LayoutGroup* LayoutGroup::ArrangingGroup(const GameObject& object) {
    GameObject* parent = object.parent();
    // These conditions mirror LaidOutChildren, so an object is said to be arranged by a group
    // exactly when that group would place it. Change both together.
    if (!parent || !object.activeInHierarchy() || !object.rectTransform() || IgnoresLayout(object)) {
        return nullptr;
    }
    return ActiveGroupOn(*parent);
}

std::vector<GameObject*> LayoutGroup::LaidOutChildren() const {
    std::vector<GameObject*> result;
    for (const auto& child : gameObject().children()) {
        if (child->activeInHierarchy() && child->rectTransform() && !IgnoresLayout(*child)) {
            result.push_back(child.get());
        }
    }
    return result;
}

LayoutGroup::AxisSizes LayoutGroup::LayoutSizesOf(const GameObject& child, int axis) {
    // A layout element overrides what the child's own group reports; several elements give the
    // largest value.
    AxisSizes sizes;
    if (LayoutGroup* nested = ActiveGroupOn(child)) {
        sizes = nested->totals(axis);
    }
    // -1 marks a value that no element sets. An override replaces the nested group's value even
    // when it is smaller: 50 wins over a reported 80, and 0 counts as set.
    AxisSizes overridden{-1, -1, -1};
    ForEachComponentOf<LayoutElement>(child, [&](const LayoutElement& element) {
        if (!element.enabled()) {
            return;
        }
        overridden.min = std::max(overridden.min, axis == 0 ? element.minWidth : element.minHeight);
        overridden.preferred =
            std::max(overridden.preferred, axis == 0 ? element.preferredWidth : element.preferredHeight);
        overridden.flexible =
            std::max(overridden.flexible, axis == 0 ? element.flexibleWidth : element.flexibleHeight);
    });
    if (overridden.min >= 0) {
        sizes.min = overridden.min;
    }
    if (overridden.preferred >= 0) {
        sizes.preferred = overridden.preferred;
    }
    if (overridden.flexible >= 0) {
        sizes.flexible = overridden.flexible;
    }
    // Preferred never falls below the minimum, which the clamping and interpolation in
    // SetLayoutAlongAxis rely on.
    sizes.preferred = std::max(sizes.min, sizes.preferred);
    return sizes;
}

LayoutGroup::AxisSizes LayoutGroup::ChildSizes(const GameObject& child, int axis, bool controlSize,
                                               bool forceExpand) const {
    AxisSizes sizes;
    if (controlSize) {
        sizes = LayoutSizesOf(child, axis);
    } else {
        // A child whose size is not controlled asks for its present size as both minimum and
        // preferred, so only a flexible share can make its slot larger than itself.
        sizes.min = Along(child.rectTransform()->sizeDelta(), axis);
        sizes.preferred = sizes.min;
    }
    if (forceExpand) {
        sizes.flexible = std::max(sizes.flexible, 1.f);
    }
    return sizes;
}

float LayoutGroup::PaddingAlong(int axis) const {
    return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + PaddingAlong(axis);
    float available = Along(rectTransform()->size(), axis);
    float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
    // Leftover space is split by the alignment fraction. With width 200, padding 10 on each side,
    // 100 required and a fraction of 0.5, the start is 10 + (200 - 120) * 0.5 = 50. When the
    // content is too large the leftover is negative and the start moves back past the padding.
    return (axis == 0 ? padding.left : padding.top) + (available - required) * alignment;
}

void LayoutGroup::CalculateLayoutInput(int axis) {
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // Across the row (heights of a horizontal group) the largest child counts; along it they add up.
    bool across = vertical() != (axis == 1);
    float combinedPadding = PaddingAlong(axis);
    // Totals include the padding, so a group without children still reports it.
    AxisSizes total{combinedPadding, combinedPadding, 0};
    std::vector<GameObject*> children = LaidOutChildren();
    for (GameObject* child : children) {
        AxisSizes sizes = ChildSizes(*child, axis, controlSize, forceExpand);
        if (across) {
            total.min = std::max(sizes.min + combinedPadding, total.min);
            total.preferred = std::max(sizes.preferred + combinedPadding, total.preferred);
            total.flexible = std::max(sizes.flexible, total.flexible);
        } else {
            total.min += sizes.min + spacing;
            total.preferred += sizes.preferred + spacing;
            total.flexible += sizes.flexible;
        }
    }
    if (!across && !children.empty()) {
        // The loop adds spacing after each child, one more than there are gaps. Children of 30 and
        // 40 with spacing 4 and padding 10 come to 10 + 34 + 44 - 4 = 84 along the row, and to 50
        // across it.
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    runtime_->totals[static_cast<size_t>(axis)] = total;
}

void LayoutGroup::SetLayoutAlongAxis(int axis) {
    RectTransform* own = rectTransform();
    if (!own) {
        return;
    }
    float size = Along(own->size(), axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
    bool across = vertical() != (axis == 1);
    std::vector<GameObject*> children = LaidOutChildren();

    if (across) {
        float innerSize = size - PaddingAlong(axis);
        for (GameObject* child : children) {
            RectTransform& rect = *child->rectTransform();
            AxisSizes sizes = ChildSizes(*child, axis, controlSize, forceExpand);
            // Across the row each child is sized on its own. With size 200 and padding 20, the
            // inner size is 180: a child with minimum 20 and preferred 50 takes 50, or the full
            // 180 if it is flexible.
            float required = std::clamp(innerSize, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            float start = StartOffset(axis, required);
            if (controlSize) {
                PlaceChild(rect, axis, start, required);
            } else {
                float ownSize = Along(rect.sizeDelta(), axis);
                // The child keeps its own size and is aligned inside the slot it would have
                // filled.
                PlaceChild(rect, axis, start + (required - ownSize) * alignment, ownSize);
            }
        }
        return;
    }

    // These totals must come from CalculateLayoutInput for the same axis and the same children, or
    // the shares below will not add up to the group's size.
    const AxisSizes& total = runtime_->totals[static_cast<size_t>(axis)];
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) {
            // Nobody takes the surplus, so the row moves as a block. StartOffset adds the padding
            // itself, hence the subtraction.
            position = StartOffset(axis, total.preferred - PaddingAlong(axis));
        } else {
            // Surplus per unit of flexible size: 120 left over with flexible sizes 1 and 2 gives
            // 40 and 80.
            flexibleMultiplier = surplus / total.flexible;
        }
    }
    // Between the minimum and the preferred total, every child gets the same share of its range.
    float minToPreferred = 0;
    // Equal totals would divide by zero, and zero is right for them because each child's minimum
    // then equals its preferred size. For totals of 60 and 100 and a size of 80 the share is 0.5,
    // so a child ranging from 20 to 40 gets 30. Below the total minimum, children keep their
    // minimums and run past the end.
    if (total.min != total.preferred) {
        minToPreferred = Clamp01((size - total.min) / (total.preferred - total.min));
    }
    for (GameObject* child : children) {
        RectTransform& rect = *child->rectTransform();
        AxisSizes sizes = ChildSizes(*child, axis, controlSize, forceExpand);
        float childSize =
            Lerp(sizes.min, sizes.preferred, minToPreferred) + sizes.flexible * flexibleMultiplier;
        if (controlSize) {
            PlaceChild(rect, axis, position, childSize);
        } else {
            float ownSize = Along(rect.sizeDelta(), axis);
            PlaceChild(rect, axis, position + (childSize - ownSize) * alignment, ownSize);
        }
        // The position advances by the slot, not by the child's own size, so an uncontrolled child
        // still takes up its flexible share.
        position += childSize + spacing;
    }
}

}  // namespace platform::ui
