#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace wallet {

// On every flying coin: the coin goes away when its flight is over.
class DestoryCurency : public platform::Behaviour<DestoryCurency> {
  public:
    // A double, as waits count: a float 0.4 is a little more than 0.4 and would cost a frame.
    static constexpr double kLifeSeconds = 0.4;

  protected:
    void Awake() override;

  private:
    platform::Routine DestroyLater();
};

}  // namespace wallet
