/*
 * Ties a text to a shared integer: it supplies the signal to watch and the update that rewrites
 * the text.
 */
#pragma once

#include <string_view>

#include "app/values/IntVar.h"
#include "app/values/ValueCounter.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"

namespace app {

// Shows a shared integer with grouped thousands ("1,234,567").
class TextCounter : public platform::Behaviour<TextCounter, ValueCounter> {
  public:
    platform::Ref<IntVar> _intToWatch;

    void UpdateText() override;

  protected:
    // Points into the watched value, which keeps ownership of the signal; null when nothing is
    // watched.
    platform::Signal<>* WatchedChange() const override {
        return _intToWatch ? &_intToWatch->OnChange : nullptr;
    }
    std::string_view Kind() const override { return "TextCounter"; }
};

}  // namespace app
