#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Text.h"
#include "promotions/ChestButton.h"
#include "promotions/ProgressBar.h"
#include "promotions/RewardPopup.h"
#include "promotions/WinningIconPanel.h"

namespace promotions {

// The calendar screen: the rules page once per installation, then the doors, the top text with the
// free chest's countdown, the day, the cycle's end, the progress bar and the found icons.
class ChestPopup : public platform::Behaviour<ChestPopup> {
  public:
    static constexpr const char* kHasSeenKey = "HasSeenBingoChests";

    // ---- settings
    platform::Ref<platform::GameObject> RulesPopup;
    platform::Ref<platform::GameObject> MainPopup;
    platform::Ref<RewardPopup> rewardPopup;
    platform::Ref<platform::GameObject> lastDayWarningPopup;
    platform::Ref<platform::GameObject> watchAdText;
    platform::Ref<platform::ui::Text> TimerText;
    platform::Ref<platform::ui::Text> DayText;
    platform::Ref<platform::ui::Text> DescriptionText;
    platform::Ref<ProgressBar> progressBar;
    platform::Ref<WinningIconPanel> winningIconPanel;
    std::vector<platform::Ref<ChestButton>> ChestButtons;
    std::string _legacyTopTextString = "Open today's chest!";
    platform::PreferenceStore* preferences = nullptr;
    // The server's time now; the backend clock's by default.
    std::function<platform::text::DateTime()> serverNow;

    void InitialiseMainPopup();
    void SwitchPopups();
    void ShowRewardPopup(const std::string& type, int amount);
    void LaunchWarningPopup();
    void WarningAcceptOnClick();
    void WarningDeclineOnClick();
    void UpdateIndicators(int itemCount);
    void SetUpPageElements();

    bool displaysTimer() const { return _shouldDisplayTimer; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    platform::text::DateTime Now() const;
    void ShowCountdown();

    bool _shouldDisplayTimer = false;
    bool _shouldCorrectForCycleEndTime = false;
    platform::text::DateTime _countdownEndTime;
};

}  // namespace promotions
