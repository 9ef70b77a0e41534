#pragma once

#include <optional>
#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "promotions/Achievement.h"

namespace promotions {

class AchievementsController;

// One achievement's row: its title and description, and exactly one of the three looks of its
// state, with the incomplete look's button (open the link, or the progress) and the claim button.
class AchievementItemUI : public platform::Behaviour<AchievementItemUI> {
  public:
    static constexpr const char* kLinkType = "external_link";
    static constexpr const char* kProgressType = "progress";

    // ---- settings
    std::string _achievementFunctionName = "Framework-Achievements";
    platform::Ref<platform::ui::Text> _headerText;
    platform::Ref<platform::ui::Text> _descriptionText;
    platform::Ref<platform::ui::Text> _incompleteBtnText;
    platform::Ref<platform::GameObject> _claimed;
    platform::Ref<platform::GameObject> _unclaimed;
    platform::Ref<platform::GameObject> _incomplete;
    // Optional: the incomplete look's button and the claim button, wired to the row when it wakes.
    platform::Ref<platform::ui::Button> _actionButton;
    platform::Ref<platform::ui::Button> _claimButton;
    // Services of the app; they outlive the scene. Without a network check a link always opens.
    platform::device::DeviceServices* deviceServices = nullptr;
    const platform::net::NetworkReachability* reachability = nullptr;

    // ---- run time
    Achievement _data;
    platform::Ref<AchievementsController> _controller;
    bool IsShown = true;
    bool _fetchOnApplicationReopen = false;

    void Init(const Achievement& newData, AchievementsController* controllerRef);
    void OnAchievementActionClicked();
    void OnAchievementClaimClicked();

    // The tokens of the first reward; none when there is no reward or its info is no integer.
    static std::optional<int> RewardTokens(const Achievement& achievement);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;

  private:
    void updateUI();
};

}  // namespace promotions
