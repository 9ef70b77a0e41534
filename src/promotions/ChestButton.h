#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotions/AdventResult.h"
#include "promotions/ChestButtonState.h"
#include "promotions/ChestReward.h"

namespace promotions {

// One door of the calendar: its face follows its state and content, and a tap opens it for free or
// after a rewarded video.
class ChestButton : public platform::Behaviour<ChestButton> {
  public:
    static constexpr double MaxTimeToWaitForRV = 6.0;
    static constexpr const char* kIncrementAdsWatchedFunction = "Korvane-incrementAdsWatched";

    // ---- settings
    std::string LockedChest;
    std::string UnlockedChest;
    platform::Ref<platform::ui::Image> Icon;
    platform::Ref<platform::GameObject> watchAdIcon;
    platform::Ref<platform::GameObject> NumberIcon;
    // The number on the badge; optional.
    platform::Ref<platform::ui::Text> NumberText;
    platform::Ref<platform::ui::Button> ButtonComponent;

    // ---- run time
    int chestNumber = 0;
    int rewardAmount = 0;
    ChestButtonState buttonState = ChestButtonState::Locked;
    ChestReward rewardType = ChestReward::nothing;

    // `number` below 1 keeps the present one.
    void InitButton(const AdventResult& door, int number);
    void SetButtonUI();
    int getIndex() const { return chestNumber; }
    bool isInitialised() const { return _isInitialised; }

    void ClaimReward();
    void ClaimPreviousDayReward();

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    void BindTap(ChestButtonState state);
    void ShowRewardedVideo();
    void OnAdComplete();
    platform::Routine WaitForRewardedVideo();

    bool _isInitialised = false;
    bool _isUnlimitedConfig = false;
    bool _canOpenFreeChest = false;
    bool _canOpenRewardedChest = false;
};

}  // namespace promotions
