#pragma once

#include <string>
#include <utility>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/storage/PreferenceStore.h"

namespace app {

// A named value that components share through the asset instead of through each other. Every
// assignment is announced, equal values included. With Persist set the value lives in the preference
// store under the asset's name, so it survives restarts; otherwise it lives in `_runtimeValue` and is
// put back to StartingValue whenever the asset is enabled or disabled.
//
// The steps of an assignment are what listeners rely on: the previous value is taken first (by the
// kinds that keep one), then the new value is stored, then OnChange is raised, so a listener reads the
// new Value while CurrentValue still holds the old one, and CurrentValue is copied last.
//
// Assets live for the whole run; components refer to them through Ref all the same, so that a screen
// kept past the assets' owner reads "none" instead of freed memory. Main thread only.
template <typename T>
class ValueAsset : public platform::EngineObject {
  public:
    platform::Signal<> OnChange;
    bool Persist = false;
    // The value after a reset, and the default of the preference while the key is absent.
    T StartingValue{};
    // The value while not persisting. Writing it directly bypasses OnChange.
    T _runtimeValue{};
    // A copy of the value after the last assignment, for viewing only; the game never reads it.
    T CurrentValue{};

    ValueAsset(const ValueAsset&) = delete;
    ValueAsset& operator=(const ValueAsset&) = delete;
    ~ValueAsset() override = default;

    const std::string& name() const { return name_; }

    T Value() const { return Persist ? ReadStored() : _runtimeValue; }

    void SetValue(T value) {
        RememberPrevious();
        if (Persist) {
            WriteStored(value);
        } else {
            _runtimeValue = std::move(value);
        }
        OnChange.Invoke();
        CurrentValue = Value();
    }

    void ResetValue() { SetValue(StartingValue); }

    // The asset being loaded: a value that does not persist starts over (and says so).
    void OnEnable() {
        if (!Persist) {
            ResetValue();
        }
        CurrentValue = Value();
    }

    // The asset being unloaded.
    void OnDisable() {
        if (!Persist) {
            ResetValue();
        }
    }

  protected:
    ValueAsset(std::string name, platform::PreferenceStore& preferences)
        : name_(std::move(name)), preferences_(&preferences) {}

    platform::PreferenceStore& preferences() const { return *preferences_; }

    // Called before the new value is stored.
    virtual void RememberPrevious() {}
    // The persisted form: the preference under name(), StartingValue while it is absent.
    virtual T ReadStored() const = 0;
    virtual void WriteStored(const T& value) = 0;

  private:
    std::string name_;
    platform::PreferenceStore* preferences_;
};

}  // namespace app
