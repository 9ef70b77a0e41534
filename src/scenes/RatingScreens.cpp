/*
 * Builds the hidden rating prompt and connects it to its controller. The two buttons call Rating
 * and Close on the controller, and each entry of the lobby in the screen machine makes it check
 * whether the prompt is due.
 */
#include "scenes/RatingScreens.h"

#include "scenes/ScreenParts.h"

namespace scenes {

using platform::GameObject;

promotions::RateingContoller& BuildRatingPopup(platform::World& world, GameObject& canvas,
                                               platform::StateMachine& machine, GameObject& lobby,
                                               platform::PreferenceStore& preferences,
                                               platform::device::DeviceServices& device) {
    GameObject& layer = CreateFullScreen(world, "RatingPopups", canvas);
    // The prompt is a state of this layer's own machine, apart from `machine`, so showing it does
    // not make the lobby screen leave.
    layer.AddComponent<platform::StateMachine>();
    GameObject& popup = CreateFullScreen(world, "RatingPopup", layer);
    auto& state = popup.AddComponent<platform::State>();
    AddImage(popup, theme::kDim);
    // The height of 0 is a placeholder that StackInPanel replaces.
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.5f}, {880, 0});
    CreateText(world, "Title", panel, "Enjoying Tarrowin?", theme::kHeadingSize, {0.5f, 0.5f}, {760, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", panel,
               "A rating in the store helps other players find the game. It takes a moment.",
               theme::kBodySize, {0.5f, 0.5f}, {760, 160})
        .color = theme::kTextMuted;
    platform::ui::Button& rate =
        CreateButton(world, "RateButton", panel, "Rate Tarrowin", {0.5f, 0.5f}, {600, theme::kButtonHeight});
    platform::ui::Button& later = CreateButton(world, "LaterButton", panel, "Not now", {0.5f, 0.5f},
                                               {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    // Must follow the last child, since only children present now are stacked and counted in the
    // panel's height.
    StackInPanel(panel);
    popup.SetActive(false);

    auto& controller = layer.AddComponent<promotions::RateingContoller>();
    controller.ratingPopup = state;
    controller.preferences = &preferences;
    controller.deviceServices = &device;
    // The listeners keep a Ref and test it, so a click or a state change after the controller is
    // gone does nothing.
    const platform::Ref<promotions::RateingContoller> self(controller);
    rate.onClick.AddListener(controller, [self] {
        if (self) {
            self->Rating();
        }
    });
    later.onClick.AddListener(controller, [self] {
        if (self) {
            self->Close();
        }
    });
    machine.onStateEntered.AddListener(controller,
                                       [self, menu = platform::Ref<GameObject>(lobby)](GameObject* entered) {
                                           // `menu` is tested before the comparison: with the
                                           // lobby destroyed, a null `entered` would otherwise
                                           // equal its null pointer.
                                           if (self && menu && entered == menu.get()) {
                                               self->ShouldShowPopup();
                                           }
                                       });
    return controller;
}

}  // namespace scenes
