/*
 * Logs the task's new state and passes it to the display when one is set.
 */
#include "promotions/AchievementButon.h"

#include "platform/log/Log.h"

namespace promotions {

void AchievementButon::SetStatus(bool complete) {
    platform::log::Info("{}-{}", achivmentName, complete ? "True" : "False");
    if (toggle) {
        toggle->SetIsOn(complete);
    }
}

}  // namespace promotions
