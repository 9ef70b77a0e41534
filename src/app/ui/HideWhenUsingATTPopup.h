#pragma once

#include "platform/engine/Component.h"

namespace app {

// Hides its object where Apple's tracking-permission prompt is used. This build is the Android one, so it
// does nothing; screens carry it so that they read the same on both.
class HideWhenUsingATTPopup : public platform::Behaviour<HideWhenUsingATTPopup> {};

}  // namespace app
