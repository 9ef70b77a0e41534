#pragma once

#include "platform/engine/Component.h"

namespace app {

// Hides its object on Apple's phones. This build is the Android one, so it does nothing; screens carry it so
// that they read the same on both.
class HideOnIOS : public platform::Behaviour<HideOnIOS> {};

}  // namespace app
