#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"

namespace platform {

class Component;
class World;

enum class TransformKind { Plain, Rect };

// A screen object: a named node with an active flag, a transform, ordered children and components.
// Objects are created through the World (or by cloning a template) and destroyed through it.
class GameObject final : public EngineObject {
  public:
    GameObject(World& world, std::string name, TransformKind kind);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() { return transform_->AsRect(); }
    const RectTransform* rectTransform() const { return transform_->AsRect(); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Delivers OnEnable/OnDisable (and the first Awake) synchronously inside the call.
    void SetActive(bool active);

    // Hierarchy. An object keeps its destroyed-but-not-yet-flushed children until the flush.
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Moves the object under a new parent (nullptr: to the scene root), keeping its local values.
    void SetParent(GameObject* newParent);
    GameObject* FindChild(std::string_view childName) const;
    // Finds a descendant by a '/'-separated path of names, as "Panel/Button/Label".
    GameObject* Find(std::string_view path) const;
    bool IsDescendantOf(const GameObject& ancestor) const;

    // Components. Adding to an active object runs its Awake and OnEnable at once.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        Attach(std::move(component));
        return result;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = As<T>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components_) {
            if (auto* match = As<T>(component.get())) {
                result.push_back(match);
            }
        }
        return result;
    }
    // Depth-first, this object first; inactive objects are included only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (T* own : GetComponents<T>()) {
            out.push_back(own);
        }
        for (const auto& child : children_) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* up = this; up; up = up->parent_) {
            if (T* found = up->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool IsDestroyPending() const { return destroyPending_; }

  private:
    friend class World;

    // A component of a final type is exactly of that type, which a type comparison tells far faster
    // than a cast that walks the class hierarchy; physics and layout look components up every step.
    template <typename T, typename Base>
    static T* As(Base* component) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
        } else {
            return dynamic_cast<T*>(component);
        }
    }

    void Attach(std::unique_ptr<Component> component);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::unique_ptr<Transform> transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool keepOnLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
