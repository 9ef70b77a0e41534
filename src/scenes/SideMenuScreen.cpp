/*
 * Builds the side menu screen and the lobby button that opens it. The entries given by the caller
 * become two columns of buttons, each switching the shared screen machine to its target, and Back
 * returns through the same machine. The greeting and two of the entry buttons are handed to the
 * SideMenu component, and links and a disclaimer close the screen at the bottom.
 */
#include "scenes/SideMenuScreen.h"

#include "app/ui/DisclaimerTextSetter.h"
#include "app/ui/MyTextMeshLinkHandler.h"

#include "scenes/LobbyScreens.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;

// Captures Refs to the machine and the screen, so a click does nothing once either is gone.
void Enter(platform::ui::Button& button, app::UiStateMachine& machine, platform::State& state) {
    button.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine),
                                         screen = platform::Ref<GameObject>(state.gameObject())] {
        if (target && screen) {
            target->ChangeState(screen.get());
        }
    });
}

}  // namespace

app::SideMenu& BuildSideMenu(platform::World& world, GameObject& screens, platform::State& menu,
                             app::UiStateMachine& machine, app::ValueAssets& values,
                             const SideMenuEntries& entries, platform::device::DeviceServices* device) {
    platform::State& state = CreateScreenState(world, "SideMenu", screens, "Menu");
    GameObject& screen = state.gameObject();
    // Above the title: the entries start right under it.
    platform::ui::Text& greeting =
        CreateText(world, "Greeting", screen, "", theme::kLabelSize, {0.5f, 0.87f}, {960, 90});
    auto& side = screen.AddComponent<app::SideMenu>();
    side.Name = values.firstName();
    side.text = greeting;

    // Two columns of entries, top down, the Back button under them; screens this build lacks are left out.
    SideMenuEntries shown;
    // Filtered before the layout is worked out, so a null target leaves no hole in the columns and
    // is never dereferenced below.
    for (const auto& entry : entries) {
        if (entry.second != nullptr) {
            shown.push_back(entry);
        }
    }
    const float step = 0.09f;
    // Rounded up, so the left column takes the odd entry. Seven entries give 4 rows: indices 0 to
    // 3 go left and 4 to 6 right, and index 5 lands in row 5 % 4 = 1 at height 0.72 - 0.09 = 0.63.
    // With no entries `rows` is 0, but then the loop does not run and nothing is divided by it.
    const size_t rows = (shown.size() + 1) / 2;
    for (size_t index = 0; index < shown.size(); ++index) {
        const auto& [label, target] = shown[index];
        const std::string name = target->gameObject().name() + "Entry";
        // On the 1080-unit canvas the 460-unit buttons span about 62 to 522 and 558 to 1018,
        // leaving some 37 units between the columns.
        const float x = index < rows ? 0.27f : 0.73f;
        const float y = 0.72f - step * static_cast<float>(index % rows);
        platform::ui::Button& button =
            CreateButton(world, name.c_str(), screen, label, {x, y}, {460, theme::kButtonHeight},
                         theme::ButtonKind::Secondary);
        Enter(button, machine, *target);
        // Matched by the name of the target's object, not by the label. Renaming either screen
        // object leaves the matching SideMenu field unset.
        if (target->gameObject().name() == "CashOut") {
            side._cashoutButton = button;
        } else if (target->gameObject().name() == "GiftCards") {
            side._redeemButton = button;
        }
    }
    // Follows the number of rows, with 0.02 of extra space: 4 rows put it at 0.72 - 0.36 - 0.02 =
    // 0.34. More rows push it towards the links at 0.13.
    platform::ui::Button& back = CreateButton(world, "BackButton", screen, "Back",
                                              {0.5f, 0.72f - step * static_cast<float>(rows) - 0.02f},
                                              {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    back.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine)] {
        if (target) {
            target->GoBack();
        }
    });
    platform::ui::Text& links = CreateText(world, "Links", screen,
                                           "<link=\"id_1\">Terms of service</link>   ·   "
                                           "<link=\"id_2\">Privacy policy</link>",
                                           theme::kCaptionSize, {0.5f, 0.13f}, {960, 70});
    links.alignment = platform::ui::TextAnchor::MiddleCenter;
    links.color = theme::kAccent;
    auto& linkHandler = links.gameObject().AddComponent<app::MyTextMeshLinkHandler>();
    linkHandler.termsAddress = "https://tarrowin.example/terms";
    linkHandler.privacyAddress = "https://tarrowin.example/privacy";
    linkHandler.deviceServices = device;
    platform::ui::Text& disclaimer =
        CreateText(world, "Disclaimer", screen, "", theme::kCaptionSize, {0.5f, 0.06f}, {960, 120});
    disclaimer.color = theme::kTextMuted;
    disclaimer.alignment = platform::ui::TextAnchor::MiddleCenter;
    disclaimer.gameObject().AddComponent<app::DisclaimerTextSetter>();
    // The way in from the lobby: the button is added to the menu screen and enters this state.
    Enter(AddLobbyEntry(world, menu.gameObject(), "SideMenuButton", "More"), machine, state);
    return side;
}

}  // namespace scenes
