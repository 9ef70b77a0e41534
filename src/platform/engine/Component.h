#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/CloneMap.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace platform {

class Routine;
class World;
struct RoutineHandle;

namespace physics {
class Collider2D;
class PhysicsSystem2D;
}  // namespace physics

// A behaviour on a screen object. The world calls the hooks in one fixed order (see World); every
// hook defaults to empty and a subclass never has to call its base.
class Component : public EngineObject {
  public:
    Component() = default;
    ~Component() override = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    World& world() const { return owner_->world(); }
    Transform& transform() const { return owner_->transform(); }
    RectTransform* rectTransform() const { return owner_->rectTransform(); }
    const std::string& name() const { return owner_->name(); }

    bool enabled() const { return enabled_; }
    // Delivers OnEnable/OnDisable at once when the object is active. Routines keep running.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

    template <typename T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    // Runs the routine's body up to its first wait; fails (logged, nothing run) on an inactive object.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // A copy with the same settings and no engine state, for cloning templates.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a clone, references into the cloned subtree are pointed at the clone's objects.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    uint64_t creationOrder() const { return creationOrder_; }

  protected:
    // Settings are copied, engine state is not.
    Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Trigger contacts reach every component of both objects, enabled or not.
    virtual void OnTriggerEnter2D(physics::Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(physics::Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(physics::Collider2D& /*other*/) {}

    // Which of the per-frame and trigger hooks the class has: the world and the physics skip the
    // others instead of calling their empty defaults on every component, every frame. Read once, when
    // the component joins the world.
    enum Hook : uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kTriggerEnter = 8,
        kTriggerStay = 16,
        kTriggerExit = 32,
        kAllHooks = 63,
    };
    virtual uint8_t Hooks() const { return kAllHooks; }
    // A hook counts as present unless T takes it unchanged from this class (a redeclaration the
    // check cannot see, e.g. a private one, counts as present).
    template <typename T>
    static constexpr uint8_t HooksOf() {
        uint8_t hooks = 0;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                      }) {
            hooks |= kFixedUpdate;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; }) {
            hooks |= kUpdate;
        }
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                      }) {
            hooks |= kLateUpdate;
        }
        using TriggerHook = void (Component::*)(physics::Collider2D&);
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter2D), TriggerHook>; }) {
            hooks |= kTriggerEnter;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerStay2D), TriggerHook>; }) {
            hooks |= kTriggerStay;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerExit2D), TriggerHook>; }) {
            hooks |= kTriggerExit;
        }
        return hooks;
    }

  private:
    friend class World;
    friend class GameObject;
    friend class physics::PhysicsSystem2D;

    GameObject* owner_ = nullptr;
    uint64_t creationOrder_ = 0;
    size_t registryIndex_ = 0;
    uint8_t hooks_ = kAllHooks;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

// Gives a component its Clone by copy construction: derive as `class Foo : public Behaviour<Foo>`.
template <typename Derived, typename Base = Component>
class Behaviour : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

  protected:
    uint8_t Hooks() const override { return Component::template HooksOf<Derived>(); }
};

}  // namespace platform
