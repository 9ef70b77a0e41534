#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace app {

// Puts the store's disclaimer for this build's platform (Android) into the text on its object.
class DisclaimerTextSetter : public platform::Behaviour<DisclaimerTextSetter> {
  public:
    // ---- settings
    std::string _iOS =
        "Apple is not a sponsor, nor is it involved in any Tarrowin promotions, competitions or prizes. "
        "Age 17+";
    std::string _android =
        "Google is not a sponsor, nor is it involved in any Tarrowin promotions, competitions or prizes. "
        "Age 18+";

  protected:
    void Awake() override;
};

}  // namespace app
