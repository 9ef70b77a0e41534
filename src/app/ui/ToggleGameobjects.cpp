/*
 * Keeps two objects opposite to each other from one stored flag. Awake applies StartingValue
 * without raising OnChange; SetIsOn raises it last, so listeners find the objects already
 * switched.
 */
#include "app/ui/ToggleGameobjects.h"

namespace app {

void ToggleGameobjects::Awake() {
    isOn_ = StartingValue;
    Apply();
}

void ToggleGameobjects::SetIsOn(bool value) {
    const bool changed = value != isOn_;
    isOn_ = value;
    Apply();
    if (changed) {
        OnChange.Invoke(value);
    }
}

void ToggleGameobjects::Apply() {
    if (onObject) {
        onObject->SetActive(isOn_);
    }
    if (offObject) {
        offObject->SetActive(!isOn_);
    }
}

void ToggleGameobjects::RemapReferences(const platform::CloneMap& map) {
    map.Remap(offObject);
    map.Remap(onObject);
}

}  // namespace app
