/*
 * Writes the greeting once, on creation, so a later change of Name does not reach it, and sets
 * both entries anew at each enabling.
 */
#include "app/ui/SideMenu.h"

#include <string>

#include "backend/GameStatusChecker.h"

namespace app {

void SideMenu::Awake() {
    if (text) {
        text->text = "Hey, " + (Name ? Name->Value() : std::string());
    }
}

void SideMenu::OnEnable() {
    const bool shown = !backend::GameStatusChecker::InReview;
    for (auto* button : {_cashoutButton.get(), _redeemButton.get()}) {
        if (button != nullptr) {
            button->gameObject().SetActive(shown);
        }
    }
}

}  // namespace app
