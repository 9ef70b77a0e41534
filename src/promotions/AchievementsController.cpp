/*
 * Fetches the player's achievements and turns the list into rows grouped under sections. An answer
 * replaces the stored list; the update then reuses a section or row where one exists and creates
 * it from its template otherwise, so repeated fetches refresh the same objects. Sections are shown
 * or hidden last, because that depends on what the rows decided in Init. Rows call GetAchievements
 * again when the player returns from a link.
 */
#include "promotions/AchievementsController.h"

#include <utility>

#include "account/FacebookController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "promotions/AchievementsGet.h"

namespace promotions {

void AchievementsController::GetAchievements() {
    const std::string userId = account::FacebookController::FBid();
    // Without a user id there is nobody to fetch for, so this ends quietly, unlike a missing
    // backend client.
    if (userId.empty()) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Achievements - cannot fetch: no backend client");
        return;
    }
    AchievementsGet payload{.UID = userId, .gameName = backend::AWS::kGameName};
    aws->CallLambdaFunctionWithTypedCallback<AchievementsResponse>(
        functionName, payload,
        [self = platform::Ref<AchievementsController>(*this)](const std::string& err,
                                                              std::optional<AchievementsResponse> answer) {
            // The pointer handed on is valid only during this call, so the receiver copies what it
            // keeps.
            if (self) {
                self->OnAchievementsReceived(err, answer ? &*answer : nullptr);
            }
        });
}

void AchievementsController::OnAchievementsReceived(const std::string& err,
                                                    const AchievementsResponse* response) {
    // On failure the previous list and its rows stay as they were.
    if (!err.empty() || response == nullptr) {
        platform::log::Error("Achievements - the list did not arrive: {}", err);
        return;
    }
    achievements = response->achievements;
    UpdateAchievementsUI();
}

AchievementsController::Section& AchievementsController::SectionOf(const std::string& groupName) {
    auto found = sectionNamesToObjsMap.find(groupName);
    // An entry whose scene object is gone counts as missing and is built anew under the same name.
    if (found != sectionNamesToObjsMap.end() && found->second.SceneObj) {
        return found->second;
    }
    Section& section = sectionNamesToObjsMap[groupName];
    // Rows listed for a lost section object must not be reused under its replacement.
    section.AchievementsUI.clear();
    if (!sectionTemplate) {
        // The caller recognises this case by the empty SceneObj and skips the achievement.
        return section;
    }
    platform::GameObject& object = world().Instantiate(*sectionTemplate, _achievementsUIContainer.get());
    object.SetName(groupName);
    object.SetActive(true);
    // The template's first child is expected to carry the title; without a Text there the section
    // simply has no heading.
    if (object.childCount() > 0) {
        if (auto* title = object.GetChild(0)->GetComponent<platform::ui::Text>()) {
            title->text = groupName;
        }
    }
    section.SceneObj = object;
    return section;
}

void AchievementsController::UpdateAchievementsUI() {
    for (const Achievement& achievement : achievements) {
        Section& section = SectionOf(achievement.groupName);
        if (!section.SceneObj) {
            platform::log::Error("Achievements - no section template for {}", achievement.groupName);
            continue;
        }
        // Dead rows go first, because the search below dereferences each candidate without testing
        // it.
        std::erase_if(section.AchievementsUI,
                      [](const platform::Ref<AchievementItemUI>& row) { return !row; });
        AchievementItemUI* row = nullptr;
        for (const auto& candidate : section.AchievementsUI) {
            if (candidate->gameObject().name() == achievement.key) {
                row = candidate.get();
                break;
            }
        }
        if (row == nullptr && rowTemplate) {
            row = &world().Instantiate(*rowTemplate, section.SceneObj.get());
            // The object's name is what the search above compares, so it must be the key for the
            // next update to find this row.
            row->gameObject().SetName(achievement.key);
            row->gameObject().SetActive(true);
            row->deviceServices = deviceServices;
            row->reachability = reachability;
            section.AchievementsUI.emplace_back(row);
        }
        if (row != nullptr) {
            // Runs for new and reused rows alike, bringing text, look and IsShown up to date
            // before the sections are judged.
            row->Init(achievement, this);
        }
    }
    for (auto& [name, section] : sectionNamesToObjsMap) {
        if (!section.SceneObj) {
            continue;
        }
        bool anyShown = false;
        for (const auto& row : section.AchievementsUI) {
            anyShown = anyShown || (row && row->IsShown);
        }
        // One shown row is enough to keep a section visible; a section without rows is hidden.
        section.SceneObj->SetActive(anyShown);
    }
    // Comes after the sections are created, so that none added in this update ends up behind it.
    if (_finePrint) {
        _finePrint->SetAsLastSibling();
    }
    if (InviteFriendAchievement_) {
        const auto& settings = backend::GameSettings::gameSettings;
        // Stays hidden while the settings have not been loaded.
        InviteFriendAchievement_->SetActive(settings && settings->showInviteFriendAchievement);
    }
}

void AchievementsController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(sectionTemplate);
    map.Remap(rowTemplate);
    map.Remap(_achievementsUIContainer);
    map.Remap(_finePrint);
    map.Remap(InviteFriendAchievement_);
}

}  // namespace promotions
