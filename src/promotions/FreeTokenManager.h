#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/storage/PreferenceStore.h"
#include "promotions/AchievementButon.h"
#include "promotions/AchievementsController.h"
#include "promotions/AchivmentList.h"
#include "wallet/Wallet.h"

namespace promotions {

// The free-tokens screen: tasks that pay once. A link task opens its address and is claimed from the
// backend, the rating task opens the store page, and inviting friends is done once the player has
// redeemed a friend's code.
class FreeTokenManager : public platform::Behaviour<FreeTokenManager> {
  public:
    static constexpr const char* kRateUs = "Rate Us";
    static constexpr const char* kInviteFriends = "Invite Friends";
    static constexpr const char* kRatedGameKey = "RatedGame";
    static constexpr const char* kClaimFunction = "Korvane_live_achievementCompleteClaim";

    // ---- settings
    std::vector<platform::Ref<AchievementButon>> achievementButons;
    AchivmentList userAchievements;
    platform::Ref<platform::GameObject> screen;
    platform::Ref<AchievementsController> _controller;
    // The store's page address; the app's package identifier follows it.
    std::string storePageAddress = "https://tarrowin.example/download/android?id=";
    // Services of the app; they outlive the scene.
    platform::PreferenceStore* preferences = nullptr;
    platform::device::DeviceServices* deviceServices = nullptr;

    // ---- run time
    platform::Ref<AchievementButon> currentBtn;

    void SetUpScreen();
    void SetAchievements();
    void LinkAchievements(AchievementButon& button);
    void RateAchievement(AchievementButon& button);
    void WalletReturn(const std::string& err, const std::optional<wallet::Wallet>& change);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool RatedGame() const;
    void MarkRated(AchievementButon& button);
    void Open(const std::string& address);
    bool ScreenShown() const { return screen && screen->activeInHierarchy(); }

    platform::Connection initChecks_;
};

}  // namespace promotions
