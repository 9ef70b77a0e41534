#pragma once

#include <string_view>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Text.h"

namespace app {

// What the number displays share: they write a shared value into the text on their own screen object,
// afresh on every change of the value and when the game becomes ready, while they are shown. Each kind
// says which value it watches and how the value is written.
class ValueCounter : public platform::Component {
  public:
    // Found on the same screen object when the counter is created.
    platform::Ref<platform::ui::Text> _text;

    virtual void UpdateText() = 0;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(_text); }

  protected:
    ValueCounter() = default;
    ValueCounter(const ValueCounter&) = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The watched value's change announcement; none while no value is set.
    virtual platform::Signal<>* WatchedChange() const = 0;
    // The kind's name, for logs.
    virtual std::string_view Kind() const = 0;

  private:
    platform::Connection valueChanged_;
    platform::Connection gameReady_;
};

}  // namespace app
