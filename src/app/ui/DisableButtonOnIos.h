#pragma once

#include "platform/engine/Component.h"

namespace app {

// Turns its button off on Apple's phones. This build is the Android one, so it does nothing; screens carry it
// so that they read the same on both.
class DisableButtonOnIos : public platform::Behaviour<DisableButtonOnIos> {};

}  // namespace app
