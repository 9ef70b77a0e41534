/*
 * Keeps the registered groups and elements and, in each layout phase, works out which chains of
 * groups must be laid out again. Layout drops empty references, builds the index, then takes each
 * outermost group, gathers its chain and compares a snapshot with the one kept on that group since
 * its last rebuild. The index has to be built before IndexedChain and TakeSnapshot run, since both
 * read it instead of the objects' components. ForceRebuildLayoutImmediate is static and uses none
 * of this state: it finds groups through the hierarchy and shares just the Rebuild step.
 */
#include "platform/ui/LayoutSystem.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace platform::ui {

namespace {
// Registering the same entry twice leaves one reference, so a group is not visited twice in a
// layout phase.
template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T& entry) {
    if (std::find(list.begin(), list.end(), &entry) == list.end()) {
        list.emplace_back(&entry);
    }
}

// Also drops references that have become empty, so the list shrinks even when the entry itself is
// not in it.
template <typename T>
void RemoveEntry(std::vector<Ref<T>>& list, T& entry) {
    std::erase_if(list, [&](const Ref<T>& item) { return !item || item.get() == &entry; });
}

// Needs pairs sorted by object, as Index::Build leaves them. The comparison looks at the object
// alone, so the null second member of the search key plays no part. An object without entries
// gives an empty range.
template <typename Pairs>
auto RangeOf(const Pairs& pairs, const GameObject* object) {
    return std::equal_range(pairs.begin(), pairs.end(), typename Pairs::value_type{object, nullptr},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Adds a parent's group before those of its children. An inactive object ends the walk there, and
// its whole subtree is passed over.
void CollectGroups(GameObject& object, std::vector<LayoutGroup*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (LayoutGroup* group = LayoutGroup::ActiveGroupOn(object)) {
        out.push_back(group);
    }
    for (const auto& child : object.children()) {
        CollectGroups(*child, out);
    }
}

float Flag(bool value) {
    return value ? 1.f : 0.f;
}
}  // namespace

// Stores plain pointers taken from the references, so the index holds for the current layout phase
// and is built again at the start of the next. Groups and elements that are not taking part at
// this moment are left out, which spares the lookups from checking it.
void LayoutSystem::Index::Build(const std::vector<Ref<LayoutGroup>>& groups,
                                const std::vector<Ref<LayoutElement>>& elements) {
    groups_.clear();
    elements_.clear();
    for (const Ref<LayoutGroup>& group : groups) {
        if (group && group->IsLaidOut()) {
            groups_.emplace_back(&group->gameObject(), group.get());
        }
    }
    for (const Ref<LayoutElement>& element : elements) {
        if (element && element->isActiveAndEnabled()) {
            elements_.emplace_back(&element->gameObject(), element.get());
        }
    }
    auto byObject = [](const auto& a, const auto& b) {
        return a.first < b.first;
    };
    // Stable, so that the first group of an object stays first, as ActiveGroupOn finds it.
    std::stable_sort(groups_.begin(), groups_.end(), byObject);
    std::stable_sort(elements_.begin(), elements_.end(), byObject);
}

LayoutGroup* LayoutSystem::Index::GroupOn(const GameObject& object) const {
    auto [first, last] = RangeOf(groups_, &object);
    return first == last ? nullptr : first->second;
}

// One ignoring element is enough, even if others on the object do not ignore layout. An object
// without elements is not ignored.
bool LayoutSystem::Index::Ignores(const GameObject& object) const {
    auto [first, last] = RangeOf(elements_, &object);
    return std::any_of(first, last, [](const auto& entry) { return entry.second->ignoreLayout; });
}

template <typename Visitor>
void LayoutSystem::Index::ForEachElementOn(const GameObject& object, Visitor&& visit) const {
    auto [first, last] = RangeOf(elements_, &object);
    for (auto it = first; it != last; ++it) {
        visit(*it->second);
    }
}

LayoutSystem& LayoutSystem::Of(World& world) {
    if (auto* system = world.GetSystem<LayoutSystem>()) {
        return *system;
    }
    return world.AddSystem<LayoutSystem>();
}

void LayoutSystem::Add(LayoutGroup& group) {
    AddOnce(groups_, group);
}

void LayoutSystem::Remove(LayoutGroup& group) {
    RemoveEntry(groups_, group);
}

void LayoutSystem::Add(LayoutElement& element) {
    AddOnce(elements_, element);
}

void LayoutSystem::Remove(LayoutElement& element) {
    RemoveEntry(elements_, element);
}

// Grows the list while walking it: the nested groups of entry i go in right behind it. If A
// arranges B and C, and B arranges D, the list goes from A to A, B, C and then to A, B, D, C. It
// is walked by position because an insertion can move the vector's storage and invalidate
// iterators.
std::vector<LayoutGroup*> LayoutSystem::Chain(LayoutGroup& root) {
    std::vector<LayoutGroup*> chain{&root};
    // Pre-order: every group comes before the groups it arranges.
    for (size_t i = 0; i < chain.size(); ++i) {
        std::vector<LayoutGroup*> nested;
        for (GameObject* child : chain[i]->LaidOutChildren()) {
            if (LayoutGroup* group = LayoutGroup::ActiveGroupOn(*child)) {
                nested.push_back(group);
            }
        }
        chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, nested.begin(), nested.end());
    }
    return chain;
}

// The same walk as Chain, with lookups in the index. It tests for itself which children are
// skipped, and a skipped child's nested groups are not followed. The group of an ignored child
// therefore stays out of this chain, and Layout treats it as a root of its own.
std::vector<LayoutGroup*> LayoutSystem::IndexedChain(LayoutGroup& root) const {
    std::vector<LayoutGroup*> chain{&root};
    for (size_t i = 0; i < chain.size(); ++i) {
        std::vector<LayoutGroup*> nested;
        for (const auto& child : chain[i]->gameObject().children()) {
            if (!child->activeInHierarchy() || !child->rectTransform() || index_.Ignores(*child)) {
                continue;
            }
            if (LayoutGroup* group = index_.GroupOn(*child)) {
                nested.push_back(group);
            }
        }
        chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, nested.begin(), nested.end());
    }
    return chain;
}

// Flattens what the chain reads into one list of numbers and one of children. Snapshots are
// compared position by position, so a setting that affects layout has to be added here, or
// changing it will not cause a rebuild.
void LayoutSystem::TakeSnapshot(const std::vector<LayoutGroup*>& chain,
                                LayoutGroup::Snapshot& snapshot) const {
    snapshot.values.clear();
    snapshot.children.clear();
    auto& values = snapshot.values;
    for (const LayoutGroup* group : chain) {
        values.insert(
            values.end(),
            {group->padding.left, group->padding.right, group->padding.top, group->padding.bottom,
             group->spacing, static_cast<float>(group->childAlignment), Flag(group->childControlWidth),
             Flag(group->childControlHeight), Flag(group->childForceExpandWidth),
             Flag(group->childForceExpandHeight), Flag(group->vertical())});
        if (const RectTransform* own = group->rectTransform()) {
            Vector2 size = own->size();
            values.insert(values.end(), {size.x, size.y});
        }
        // Every child counts, laid out or not: one that turns active or stops being skipped moves
        // the others.
        for (const auto& child : group->gameObject().children()) {
            snapshot.children.emplace_back(child.get());
            values.insert(values.end(), {Flag(child->activeInHierarchy()), Flag(index_.GroupOn(*child))});
            // A child without a rect transform adds none of these eight values, so gaining or
            // losing one changes the length of the list.
            if (const RectTransform* rect = child->rectTransform()) {
                values.insert(values.end(), {rect->sizeDelta().x, rect->sizeDelta().y, rect->pivot().x,
                                             rect->pivot().y, rect->anchorMin().x, rect->anchorMin().y,
                                             rect->anchorMax().x, rect->anchorMax().y});
            }
            index_.ForEachElementOn(*child, [&](const LayoutElement& element) {
                values.insert(values.end(), {Flag(element.ignoreLayout), element.minWidth, element.minHeight,
                                             element.preferredWidth, element.preferredHeight,
                                             element.flexibleWidth, element.flexibleHeight});
            });
            values.push_back(-2);  // ends the child: elements appearing or going change the length
        }
    }
}

// Relies on parents standing before their nested groups. For the chain A, B, D, C the inputs are
// calculated in the order C, D, B, A and placement runs A, B, D, C. The horizontal axis is
// finished for the whole chain before the vertical one starts, so vertical inputs can depend on
// final widths.
void LayoutSystem::Rebuild(const std::vector<LayoutGroup*>& chain) {
    for (int axis = 0; axis < 2; ++axis) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            (*it)->CalculateLayoutInput(axis);
        }
        for (LayoutGroup* group : chain) {
            group->SetLayoutAlongAxis(axis);
        }
    }
}

void LayoutSystem::Layout(World& /*world*/) {
    std::erase_if(groups_, [](const Ref<LayoutGroup>& entry) { return !entry; });
    std::erase_if(elements_, [](const Ref<LayoutElement>& entry) { return !entry; });
    index_.Build(groups_, elements_);
    // The loop runs over a copy, so groups that register or unregister during a rebuild do not
    // invalidate it.
    std::vector<Ref<LayoutGroup>> snapshot = groups_;
    for (const Ref<LayoutGroup>& ref : snapshot) {
        LayoutGroup* root = ref.get();
        if (!root || !root->IsLaidOut()) {
            continue;
        }
        const GameObject& object = root->gameObject();
        // Looks one level up and no further: a group with a plain object between it and the next
        // group above starts its own chain.
        if (object.parent() && !index_.Ignores(object) && index_.GroupOn(*object.parent())) {
            continue;  // nested groups are rebuilt with their outermost group
        }
        std::vector<LayoutGroup*> chain = IndexedChain(*root);
        bool marked =
            std::any_of(chain.begin(), chain.end(), [](LayoutGroup* group) { return group->dirty(); });
        // A marked chain skips the comparison. New groups start out marked, so their first layout
        // does not depend on the empty snapshot they begin with.
        if (!marked) {
            TakeSnapshot(chain, scratch_);
            if (scratch_ == root->lastSnapshot()) {
                continue;
            }
        }
        Rebuild(chain);
        // The mark is cleared on every member, as one left set would rebuild the chain each frame.
        // The snapshot is taken after the rebuild so that sizes the rebuild itself has set do not
        // count as a change next time.
        for (LayoutGroup* group : chain) {
            group->ClearDirty();
        }
        // Rebuilding other chains may move objects in this one; the next frame compares again.
        TakeSnapshot(chain, root->lastSnapshot());
    }
}

void LayoutSystem::ForceRebuildLayoutImmediate(GameObject& root) {
    std::vector<LayoutGroup*> groups;
    CollectGroups(root, groups);
    for (LayoutGroup* group : groups) {
        // Groups arranged by another group of the subtree are rebuilt inside that group's chain.
        LayoutGroup* arranging = LayoutGroup::ArrangingGroup(group->gameObject());
        // With A arranging B inside the subtree, both are collected, but B is skipped here because
        // A's chain already contains it. The group on the root itself starts a chain even when a
        // group above arranges it; that outer group is not rebuilt by this call.
        if (arranging && &group->gameObject() != &root &&
            std::find(groups.begin(), groups.end(), arranging) != groups.end()) {
            continue;
        }
        std::vector<LayoutGroup*> chain = Chain(*group);
        Rebuild(chain);
        for (LayoutGroup* member : chain) {
            member->MarkLayoutForRebuild();  // compared afresh in the next layout phase
        }
    }
}

}  // namespace platform::ui
