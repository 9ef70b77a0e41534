#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace wallet {

// On every flying coin: the coin goes away when its flight is over.
class DestoryCurency : public platform::Behaviour<DestoryCurency> {
  public:
    static constexpr float kLifeSeconds = 0.4f;

  protected:
    void Awake() override;

  private:
    platform::Routine DestroyLater();
};

}  // namespace wallet
