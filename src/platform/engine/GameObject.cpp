/*
 * Implements the node operations of the screen hierarchy: activation, sibling order, reparenting,
 * lookup by name and component attachment. Each object sits in one owning list, either its
 * parent's children or the world's roots, and the position in that list is its sibling index.
 * Edits change local state first and notify the world last, so the world's handlers see the
 * finished state.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform {

GameObject::GameObject(World& world, std::string name, TransformKind kind)
    : world_(&world),
      name_(std::move(name)),
      transform_(kind == TransformKind::Rect ? std::make_unique<RectTransform>(*this)
                                             : std::make_unique<Transform>(*this)) {}

// Components go before children's memory and before the transform they may still refer to.
GameObject::~GameObject() {
    components_.clear();
    children_.clear();
}

void GameObject::SetActive(bool active) {
    // Setting the flag it already has must not notify the world a second time.
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    world_->ActiveChanged(*this);
}

namespace {
template <typename Container>
int IndexIn(const Container& siblings, const GameObject* object) {
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
}  // namespace

int GameObject::GetSiblingIndex() const {
    return parent_ ? IndexIn(parent_->children_, this) : IndexIn(world_->roots_, this);
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    int current = IndexIn(siblings, this);
    if (current < 0 || siblings.empty()) {
        return;
    }
    int last = static_cast<int>(siblings.size()) - 1;
    // Out-of-range indexes are pulled in rather than refused: with four siblings, 9 becomes 3 and
    // -1 becomes 0.
    int target = std::clamp(index, 0, last);
    if (target == current) {
        return;
    }
    auto moved = std::move(siblings[static_cast<size_t>(current)]);
    // The target is the final position, so it needs no correction after the erase. Moving A to 2
    // in A B C D leaves B C D, and the insert gives B C A D.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(moved));
}

void GameObject::SetAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) {
        return;
    }
    // Such a move would close a loop of owning pointers cut off from the roots, and upward walks
    // over parent_ would not end.
    if (newParent && (newParent == this || newParent->IsDescendantOf(*this))) {
        log::Error("Cannot move {} under its own descendant {}", name_, newParent->name_);
        return;
    }
    if (newParent && &newParent->world() != world_) {
        log::Error("Cannot move {} into another world", name_);
        return;
    }
    // Ownership passes through this local pointer, so the object belongs to no list until one of
    // the pushes below.
    std::unique_ptr<GameObject> self = world_->Detach(*this);
    if (!self) {
        return;
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        world_->roots_.push_back(std::move(self));
    }
    // Local values are kept, so the world values follow the new parent.
    transform_->Changed();
    ++world_->hierarchyVersion_;
    world_->ParentChanged(*this);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& child : children_) {
        if (child->name_ == childName) {
            return child.get();
        }
    }
    return nullptr;
}

// Follows one name per step and does not backtrack: among children of the same name only the first
// is searched. An empty path gives this object itself.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (current && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        current = current->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* up = parent_; up; up = up->parent_) {
        if (up == &ancestor) {
            return true;
        }
    }
    return false;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The reference outlives the move below, because only the owning pointer moves and the
    // component stays where it is.
    Component& attached = *component;
    attached.owner_ = this;
    components_.push_back(std::move(component));
    ++world_->hierarchyVersion_;
    world_->ComponentAttached(*this, attached);
}

}  // namespace platform
