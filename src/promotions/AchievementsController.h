#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/net/NetworkReachability.h"
#include "promotions/Achievement.h"
#include "promotions/AchievementItemUI.h"
#include "promotions/AchievementsResponse.h"

namespace promotions {

// Fetches the player's achievements and lists them in titled sections, one per group, each row an
// AchievementItemUI. Rows and sections are made once and reused by name, so a second fetch redraws
// what is there instead of adding to it.
class AchievementsController : public platform::Behaviour<AchievementsController> {
  public:
    struct Section {
        platform::Ref<platform::GameObject> SceneObj;
        std::vector<platform::Ref<AchievementItemUI>> AchievementsUI;
    };

    // ---- settings
    std::string functionName = "Framework-Achievements";
    // Its first child carries the section's title.
    platform::Ref<platform::GameObject> sectionTemplate;
    platform::Ref<AchievementItemUI> rowTemplate;
    platform::Ref<platform::GameObject> _achievementsUIContainer;
    platform::Ref<platform::GameObject> _finePrint;
    // A fixed invite-a-friend entry. The name carries a trailing underscore because a leading
    // underscore followed by a capital letter is reserved for the compiler.
    platform::Ref<platform::GameObject> InviteFriendAchievement_;
    // Handed to every row made here.
    platform::device::DeviceServices* deviceServices = nullptr;
    const platform::net::NetworkReachability* reachability = nullptr;

    // ---- run time
    std::vector<Achievement> achievements;
    std::map<std::string, Section> sectionNamesToObjsMap;

    void GetAchievements();
    void OnAchievementsReceived(const std::string& err, const AchievementsResponse* response);
    void UpdateAchievementsUI();

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    Section& SectionOf(const std::string& groupName);
};

}  // namespace promotions
