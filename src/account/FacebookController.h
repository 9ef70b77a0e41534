#pragma once

#include "platform/engine/Signal.h"

namespace account {

// Sign-in. Only what the loading gate reads is here so far; the sign-in component fills the rest in.
class FacebookController {
  public:
    // A sign-in (guest, Apple or Facebook) has completed.
    static inline bool IsInitComplete = false;
    static inline platform::StaticEvent<> OnInitComplete;
};

}  // namespace account
