#pragma once

#include <filesystem>

#include "account/NewReferralsCheck.h"
#include "account/Referral.h"
#include "account/ShareScript.h"
#include "account/UseCode.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/PreferenceStore.h"
#include "promotions/AchievementsController.h"
#include "promotions/FreeTokenManager.h"

namespace scenes {

// The screens of the main screen machine that reward the player for more than card play, each left
// with its Back button:
//   Achievements    the backend's tasks in titled sections (AchievementsController)
//   FreeTokens      the link, rating and invite tasks (FreeTokenManager)
//   Invite          the player's code to copy or share, and the way to the redeem screen (Referral)
//   RedeemCode      a friend's code typed in and redeemed (UseCode), with its success pop-up
//   ReferralReward  the pop-up for the rewards of friends who used the player's code
struct SocialScreens {
    platform::State* achievements = nullptr;
    platform::State* freeTokens = nullptr;
    platform::State* invite = nullptr;
    platform::State* redeemCode = nullptr;
    platform::State* referralReward = nullptr;
    promotions::AchievementsController* achievementsList = nullptr;
    promotions::FreeTokenManager* freeTokenTasks = nullptr;
    account::Referral* referral = nullptr;
    account::UseCode* useCode = nullptr;
    account::NewReferralsCheck* referralsCheck = nullptr;
    account::ShareScript* share = nullptr;
};

struct SocialServices {
    platform::device::DeviceServices& device;
    const platform::net::NetworkReachability* reachability = nullptr;
    platform::PreferenceStore& preferences;
    std::filesystem::path dataFolder;
};

SocialScreens BuildSocialScreens(platform::World& world, platform::GameObject& screens,
                                 app::UiStateMachine& machine, app::ValueAssets& values,
                                 const SocialServices& services);

}  // namespace scenes
