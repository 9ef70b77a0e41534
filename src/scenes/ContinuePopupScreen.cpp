/*
 * Works in two steps: one function builds the pop-up hidden, on a state machine object of its own,
 * and returns its State; the other, run once the ad card exists, finds the two buttons again by
 * name and attaches what they do. Until the second step has run, the buttons have no handlers. The
 * names searched for must match those given while building, or the second step logs an error and
 * leaves both buttons unconnected.
 */
#include "scenes/ContinuePopupScreen.h"

#include "platform/log/Log.h"
#include "scenes/ScreenParts.h"

namespace scenes {

using platform::GameObject;
using platform::World;

platform::State& BuildContinuePopup(World& world, GameObject& canvas) {
    GameObject& machine = CreateFullScreen(world, "AdPopups", canvas);
    machine.AddComponent<platform::StateMachine>();
    GameObject& popup = CreateFullScreen(world, "ContinuePopup", machine);
    // Switched off before the State component is added, so that building the pop-up puts nothing
    // on the screen.
    popup.SetActive(false);
    // Keeps touches from the card behind it until it is answered.
    AddImage(popup, theme::kDim);
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.5f}, {920, 700});
    CreateText(world, "Title", panel, "Keep playing", theme::kHeadingSize, {0.5f, 0.84f}, {800, 110})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", panel, "Watch a short video to play this card.", theme::kBodySize,
               {0.5f, 0.6f}, {800, 180})
        .color = theme::kTextMuted;
    CreateButton(world, "WatchButton", panel, "Watch", {0.5f, 0.34f}, {600, theme::kButtonHeight});
    CreateButton(world, "NoThanksButton", panel, "No thanks", {0.5f, 0.14f}, {600, theme::kButtonHeight},
                 theme::ButtonKind::Secondary);
    StackInPanel(panel);
    return popup.AddComponent<platform::State>();
}

void ConnectContinuePopup(platform::State& popup, ads::AdShow& show) {
    // Set before the buttons are looked up, so the ad card has its pop-up even when the search
    // below fails.
    show.continuePopup = popup;
    GameObject* panel = popup.gameObject().FindChild("Panel");
    GameObject* watch = panel ? panel->FindChild("WatchButton") : nullptr;
    GameObject* leave = panel ? panel->FindChild("NoThanksButton") : nullptr;
    auto* watchButton = watch ? watch->GetComponent<platform::ui::Button>() : nullptr;
    auto* leaveButton = leave ? leave->GetComponent<platform::ui::Button>() : nullptr;
    if (!watchButton || !leaveButton) {
        platform::log::Error("The continue pop-up has no buttons: a card that offers a video cannot show it");
        return;
    }
    // The reference is tested at each click, so a click after the ad card is gone does nothing.
    watchButton->onClick.AddListener(show, [target = platform::Ref<ads::AdShow>(show)] {
        if (target) {
            target->Continue();
        }
    });
    // Left unwatched: the card is open behind it and the same entry is offered with the next card.
    leaveButton->onClick.AddListener(popup, [target = platform::Ref<platform::State>(popup)] {
        if (target) {
            target->Exit();
        }
    });
}

}  // namespace scenes
