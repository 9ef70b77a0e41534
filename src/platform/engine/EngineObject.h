#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace platform {

// The identity shared by screen objects and components. A destroyed object's token turns dead at
// the destroy flush, so every Ref to it then compares equal to "none", while the memory behind it is
// released only when nothing can be running inside it any more.
class EngineObject {
  public:
    EngineObject() = default;
    virtual ~EngineObject() { *alive_ = false; }

    // A copy (a clone from a template) is a new object with an identity of its own.
    EngineObject(const EngineObject&) : alive_(std::make_shared<bool>(true)) {}
    EngineObject& operator=(const EngineObject&) { return *this; }

    bool IsAlive() const { return *alive_; }
    const std::shared_ptr<bool>& LifetimeToken() const { return alive_; }

  protected:
    void MarkDead() { *alive_ = false; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A weak handle to a screen object or component: empty once its target has been destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target)          // NOLINT(google-explicit-constructor)
        : target_(target), alive_(target ? target->LifetimeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : target_(other.GetUnchecked()), alive_(other.Token()) {}

    T* get() const { return (alive_ && *alive_) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() {
        target_ = nullptr;
        alive_.reset();
    }

    // For conversions and clone remapping only.
    T* GetUnchecked() const { return target_; }
    const std::shared_ptr<bool>& Token() const { return alive_; }

  private:
    T* target_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
