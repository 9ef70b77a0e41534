/*
 * Works out the opacity and flags that hold for an object from the groups on it and its ancestors.
 * The three queries share one upward walk and start from the value that holds when no group is
 * found: alpha 1, both flags true.
 */
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents; the visitor
// returns false to stop early.
template <typename Visitor>
void ForEachGroupAbove(const GameObject& object, Visitor&& visit) {
    for (const GameObject* up = &object; up; up = up->parent()) {
        bool stop = false;
        for (const auto& component : up->components()) {
            auto* group = dynamic_cast<CanvasGroup*>(component.get());
            if (!group || !group->enabled()) {
                continue;
            }
            if (!visit(*group)) {
                return;
            }
            // Acts only after the object's other components are visited, so a second group beside
            // this one still counts.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) {
        alpha *= group.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) {
        // Plain assignment amounts to AND here, because the walk ends at the first false.
        allowed = group.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) {
        blocks = group.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

}  // namespace platform::ui
