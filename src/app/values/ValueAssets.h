#pragma once

#include "app/values/BoolVar.h"
#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "app/values/StringVar.h"
#include "platform/storage/PreferenceStore.h"

namespace app {

// The game's shared value assets, one of each role. Created once at start-up, before the first scene,
// and kept until after the last one is gone: the values are shared by every scene and survive scene
// loads. Creating the catalogue loads (enables) every asset; destroying it unloads (disables) them.
// Scenes and tests are handed the catalogue; nothing reaches it through a global.
class ValueAssets {
  public:
    explicit ValueAssets(platform::PreferenceStore& preferences);
    ~ValueAssets();
    ValueAssets(const ValueAssets&) = delete;
    ValueAssets& operator=(const ValueAssets&) = delete;

    IntVar& tokens() { return tokens_; }
    FloatVars& money() { return money_; }
    IntVar& adsSeen() { return adsSeen_; }
    StringVar& nextRefreshTime() { return nextRefreshTime_; }
    StringVar& firstName() { return firstName_; }
    StringVar& surname() { return surname_; }
    StringVar& email() { return email_; }
    StringVar& userId() { return userId_; }
    BoolVar& seenHowToPay() { return seenHowToPay_; }

  private:
    template <typename Visit>
    void ForEach(Visit&& visit);

    IntVar tokens_;
    FloatVars money_;
    IntVar adsSeen_;
    StringVar nextRefreshTime_;
    StringVar firstName_;
    StringVar surname_;
    StringVar email_;
    StringVar userId_;
    BoolVar seenHowToPay_;
};

}  // namespace app
