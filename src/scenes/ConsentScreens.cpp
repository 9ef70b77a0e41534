/*
 * Builds the consent dialog and the age error panel over it, then hands their parts to one
 * AdSettings component on the pop-up's root. Construction comes first and wiring last, because the
 * component is given references to objects that must already exist. From then on a click on one of
 * the three buttons goes to a method of that component. Nothing here reads the toggle or saves a
 * preference.
 */
#include "scenes/ConsentScreens.h"

#include "platform/ui/Toggle.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::World;

constexpr platform::Color kDimColor(0, 0, 0, 0.6f);
constexpr platform::Color kErrorColor = platform::Color::FromBytes(255, 110, 110);
constexpr platform::Vector2 kWideButton{800, 140};

}  // namespace

ads::AdSettings& BuildConsentPopup(World& world, GameObject& canvas, platform::PreferenceStore& preferences) {
    GameObject& popup = CreateFullScreen(world, "GDPRPopup", canvas);
    // Keeps touches from whatever lies under the pop-up.
    AddImage(popup, kDimColor);
    GameObject& dialog = CreatePanel(world, "Dialog", popup, {0.5f, 0.5f}, {960, 1300});
    platform::ui::Text& title =
        CreateText(world, "Title", dialog, "Your privacy", 64, {0.5f, 0.92f}, {880, 120});
    title.fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", dialog,
               "Tarrowin is free because of ads. May we show you ads picked for your interests? You can "
               "change this later in the settings.",
               40, {0.5f, 0.76f}, {860, 280});
    // Starts empty; the component receives it below as _ageGatingText.
    platform::ui::Text& ageText = CreateText(world, "AgeText", dialog, "", 40, {0.55f, 0.54f}, {740, 220});

    GameObject& box = CreatePlaced(world, "AgeToggle", dialog, {0.1f, 0.54f}, {96, 96});
    AddImage(box, kTextColor, "circle");
    auto& toggle = box.AddComponent<platform::ui::Toggle>();
    GameObject& check = CreatePlaced(world, "Checkmark", box, {0.5f, 0.5f}, {84, 84});
    // The check mark is the toggle's graphic, while the circle stays as the box behind it.
    toggle.graphic = AddImage(check, platform::Color::White(), "checkmark");

    platform::ui::Button& allow =
        CreateButton(world, "AllowButton", dialog, "Allow", {0.5f, 0.3f}, kWideButton);
    platform::ui::Button& deny = CreateButton(world, "DenyButton", dialog, "Don't allow", {0.5f, 0.16f},
                                              kWideButton, theme::ButtonKind::Secondary);

    // Made after the dialog and also full screen, so that the error and its dimming lie over the
    // whole consent dialog and its buttons.
    GameObject& error = CreateFullScreen(world, "AgeError", popup);
    AddImage(error, kDimColor);
    GameObject& errorDialog = CreatePanel(world, "Dialog", error, {0.5f, 0.5f}, {900, 700});
    platform::ui::Text& errorText =
        CreateText(world, "ErrorText", errorDialog, "", 44, {0.5f, 0.62f}, {820, 360});
    errorText.color = kErrorColor;
    platform::ui::Button& closeError =
        CreateButton(world, "CloseButton", errorDialog, "OK", {0.5f, 0.2f}, {600, 140});

    auto& settings = popup.AddComponent<ads::AdSettings>();
    settings.GDPRPopup = popup;
    settings._ageGatingText = ageText;
    settings._ageGatingErrorText = errorText;
    settings._ageGatingToggle = toggle;
    settings._ageGatingError = error;
    // Kept as a pointer, so the preference store must outlive the pop-up.
    settings.preferences = &preferences;
    OnClick(allow, settings, [](ads::AdSettings& target) { target.SetPreference(true); });
    OnClick(deny, settings, [](ads::AdSettings& target) { target.SetPreference(false); });
    OnClick(closeError, settings, [](ads::AdSettings& target) { target.CloseAgeGatingError(); });
    return settings;
}

}  // namespace scenes
