#pragma once

#include <utility>

namespace platform::ui {

// Run-time state of a component that a copy must not inherit: cloning a live object copies its
// settings, while its fades, pointer flags and registrations belong to the original alone.
template <typename T>
class ResetOnCopy {
  public:
    ResetOnCopy() = default;
    ResetOnCopy(const ResetOnCopy&) {}
    ResetOnCopy& operator=(const ResetOnCopy&) { return *this; }
    ~ResetOnCopy() = default;

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

  private:
    T value_{};
};

}  // namespace platform::ui
