/*
 * Fetches the game's settings from the backend once the user init checks are complete, and opens
 * the help screen on request. Awake keeps a single instance and subscribes to the checks;
 * GetSettings then sends the request, and its callback filters the ad lists, reads the record and
 * hands either a record or an error to TakeSettings. Listeners are told only after the record is
 * in place, and a failure leaves the earlier state as it was. ShowHelp is apart from that path and
 * hides the banner until the walkthrough closes.
 */
#include "backend/GameSettings.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "backend/AWS.h"
#include "backend/SendObj.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "promotions/Onboarding.h"

namespace backend {

namespace log = platform::log;

void GameSettings::Awake() {
    Done = false;
    gameName = AWS::kGameName;
    if (instance && instance.get() != this) {
        // The duplicate goes at the end of the phase; it fetches nothing meanwhile.
        world().Destroy(*this);
        return;
    }
    instance = this;
    platform::Ref<GameSettings> self(this);
    onUserInitChecksComplete_ = AWS::OnUserInitChecksComplete.Connect([self] {
        if (self) {
            self->GetSettings();
        }
    });
}

// The signal is reached through AWS and not owned here, so the subscription has to be ended by
// hand.
void GameSettings::OnDestroy() {
    onUserInitChecksComplete_.Disconnect();
}

void GameSettings::RemapReferences(const platform::CloneMap& map) {
    map.Remap(OnBoarding);
    map.Remap(helpParent);
    map.Remap(_bannerController);
}

// Works on the parsed JSON before the typed read, so that one malformed ad entry costs only itself
// and not the whole record. Text that is not a JSON object is returned as it came, which leaves
// the verdict to the typed read in GetSettings.
std::string GameSettings::WithoutBadAdEntries(const std::string& text) {
    auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) {
        return text;
    }
    auto isText = [](const nlohmann::json& entry, const char* field) {
        return entry.contains(field) && entry[field].is_string();
    };
    // The number has to be written without a fraction: 3 passes, 3.0 and "3" do not.
    auto isWhole = [](const nlohmann::json& entry, const char* field) {
        return entry.contains(field) && entry[field].is_number_integer();
    };
    if (auto schedule = record.find("whenToShowAds"); schedule != record.end() && schedule->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (size_t index = 0; index < schedule->size(); ++index) {
            const auto& entry = (*schedule)[index];
            if (entry.is_object() && isWhole(entry, "afterMachine") && isText(entry, "type")) {
                kept.push_back(entry);
            } else {
                log::Warning(
                    "settings - whenToShowAds[{}] is skipped: it needs a whole \"afterMachine\" and a text "
                    "\"type\", not {}",
                    index, entry.dump());
            }
        }
        *schedule = std::move(kept);
    }
    if (auto triggers = record.find("adTriggers"); triggers != record.end() && triggers->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (size_t index = 0; index < triggers->size(); ++index) {
            // A copy, because its conditions may be completed below before it goes into the new
            // list.
            auto entry = (*triggers)[index];
            bool good = entry.is_object() && isText(entry, "placement") && isText(entry, "adTypeToShow") &&
                        entry.contains("conditions") && entry["conditions"].is_array();
            if (good) {
                for (auto& condition : entry["conditions"]) {
                    // One bad condition drops the whole trigger, since the trigger must not go on
                    // with fewer conditions than it was given. An empty list of conditions passes.
                    good = good && condition.is_object() && isText(condition, "prop") &&
                           isText(condition, "conditionOperator") && isWhole(condition, "value");
                    // Not used by the rules: a rule without it still works.
                    if (good && !isText(condition, "comparisonType")) {
                        condition["comparisonType"] = "";
                    }
                }
            }
            if (good) {
                kept.push_back(std::move(entry));
            } else {
                log::Warning(
                    "settings - adTriggers[{}] is skipped: it needs a text \"placement\" and "
                    "\"adTypeToShow\" and conditions of a text \"prop\" and \"conditionOperator\" and a "
                    "whole \"value\", not {}",
                    index, entry.dump());
            }
        }
        *triggers = std::move(kept);
    }
    return record.dump();
}

// Without a backend client it only logs and returns; nothing here tries again later.
void GameSettings::GetSettings() {
    AWS* aws = AWS::Instance;
    if (!aws) {
        log::Error("No Settings Grabbed. There is no backend client in the scene.");
        return;
    }
    platform::Ref<GameSettings> self(this);
    aws->CallLambdaFunctionWithTextCallback(
        LambdaName, SendObj{.gameName = gameName, .UID = aws->UserId()},
        [self](const std::string& error, std::optional<std::string> text) {
            if (!self) {
                return;
            }
            if (!error.empty() || !text) {
                // An answer with neither error nor text is given a message here, so that the log
                // line has a reason to show.
                self->TakeSettings(error.empty() ? "no answer" : error, std::nullopt);
                return;
            }
            auto read = platform::json::Read<settings>(WithoutBadAdEntries(*text));
            if (!read) {
                self->TakeSettings(read.error().message, std::nullopt);
                return;
            }
            self->TakeSettings({}, std::move(read).value());
        });
}

void GameSettings::TakeSettings(const std::string& error, std::optional<settings> received) {
    // An error answer with an empty message still comes without a record.
    if (!error.empty() || !received) {
        log::Error("No Settings Grabbed. " + error);
        return;
    }
    log::Info("settings - {}", received->coinsPerVoucher);
    log::Info("Settings Grabbed");
    // The copy has to come before the move, which leaves the received record with unspecified
    // contents.
    gameSettingsShow = received;
    gameSettings = std::move(received);
    // Handlers can already read the new settings, but Done is set only after they have all run.
    GrabedSettings.Raise();
    Done = true;
}

void GameSettings::ShowHelp() {
    if (!OnBoarding) {
        log::Error("no help screen template is set: the help cannot open");
        return;
    }
    platform::GameObject& screen = world().Instantiate(*OnBoarding, helpParent.get());
    auto* walkthrough = screen.GetComponent<promotions::Onboarding>();
    if (!walkthrough) {
        log::Error("the help screen template has no walkthrough: it could never close, so it goes at once");
        world().Destroy(screen);
        return;
    }
    // The banner is hidden only once a walkthrough is found, because its OnClose is what brings
    // the banner back. Hidden any earlier, it would stay away after a failed opening.
    if (_bannerController) {
        _bannerController->SetBannerActive(false);
    }
    // Captures the banner's handle and not this, so closing does not depend on this component; the
    // banner is tested again as it may be gone by then.
    walkthrough->OnClose = [banner = _bannerController] {
        if (banner) {
            banner->SetBannerActive(true);
        }
    };
}

}  // namespace backend
