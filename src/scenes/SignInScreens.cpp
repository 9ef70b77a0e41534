/*
 * Builds the sign-in's screens in two groups: the prompts go among the world's templates, while
 * the layer they open into and the upgrade screen go straight under the canvas. Each prompt gets
 * its background and texts first, then an account component whose fields are pointed at the
 * buttons made for it. The two warnings and the logout prompt share one dialog frame, and the two
 * warnings share a component as well and differ in their texts.
 */
#include "scenes/SignInScreens.h"

#include "account/FBLoginPrompt.h"
#include "account/GuestWarningPrompt.h"
#include "account/LogoutPrompt.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::World;

constexpr platform::Color kDimColor(0, 0, 0, 0.6f);
constexpr platform::Color kErrorColor = platform::Color::FromBytes(255, 110, 110);
// Leaves 80 units free on either side in a dialog 960 wide.
constexpr platform::Vector2 kWideButton{800, 140};

GameObject& BuildLoginPrompt(World& world) {
    GameObject& prompt = CreateFullScreen(world, "FBLoginPrompt", world.templates());
    AddImage(prompt, kBackgroundColor);
    CreateText(world, "Title", prompt, "Welcome to Tarrowin", 84, {0.5f, 0.8f}, {960, 160});
    CreateText(world, "Message", prompt, "Sign in to keep your tokens and winnings safe.", 44, {0.5f, 0.66f},
               {900, 200});
    // On screen the order is Facebook, guest, Apple, which is not the order of creation. The
    // anchors are 0.09 apart, about 173 units on a layer 1920 high, so buttons 140 high keep a gap
    // of about 33.
    auto& component = prompt.AddComponent<account::FBLoginPrompt>();
    component.LoginBtn =
        CreateButton(world, "LoginBtn", prompt, "Continue with Facebook", {0.5f, 0.46f}, kWideButton);
    component.AppleLoginBtn =
        CreateButton(world, "AppleLoginBtn", prompt, "Sign in with Apple", {0.5f, 0.28f}, kWideButton);
    component.GuestLoginBtn =
        CreateButton(world, "GuestLoginBtn", prompt, "Play as a guest", {0.5f, 0.37f}, kWideButton);
    platform::ui::Text& error = CreateText(world, "ErrorText", prompt, "", 44, {0.5f, 0.18f}, {900, 120});
    error.color = kErrorColor;
    // The whole object is hidden, not just left empty, so setting the text alone does not show an
    // error: the object must be made active too.
    error.gameObject().SetActive(false);
    component.ErrorText = error;
    return prompt;
}

// A dimmed full screen with a dialog in its middle; the dialog holds the texts and the buttons.
GameObject& BuildDialog(World& world, const char* name, const char* title, const char* message) {
    GameObject& screen = CreateFullScreen(world, name, world.templates());
    // Keeps touches from whatever lies under the dialog.
    AddImage(screen, kDimColor);
    // Callers find this object by the name "Dialog" and use the result unchecked, so a new name
    // here has to be carried over to them.
    GameObject& dialog = CreatePlaced(world, "Dialog", screen, {0.5f, 0.5f}, {960, 1000});
    AddImage(dialog, kPanelColor);
    CreateText(world, "Title", dialog, title, 64, {0.5f, 0.88f}, {880, 120});
    CreateText(world, "Message", dialog, message, 40, {0.5f, 0.64f}, {860, 320});
    return screen;
}

// The dialog is 1000 high, so the button centres lie 380, 240 and 100 units above its lower edge.
// They are 140 apart and 140 high, so they touch without overlapping, and the hidden Apple button
// is the lowest, which leaves no hole between the other two.
GameObject& BuildWarning(World& world, const char* name, const char* title, const char* message,
                         const char* facebookLabel, const char* appleLabel, const char* guestLabel) {
    GameObject& screen = BuildDialog(world, name, title, message);
    GameObject& dialog = *screen.FindChild("Dialog");
    auto& component = screen.AddComponent<account::GuestWarningPrompt>();
    component.FBLogin = CreateButton(world, "FBLogin", dialog, facebookLabel, {0.5f, 0.38f}, kWideButton);
    // Made and assigned even though it stays hidden, so the component's field refers to a real
    // button.
    component.AppleLogin = CreateButton(world, "AppleLogin", dialog, appleLabel, {0.5f, 0.1f}, kWideButton);
    // Apple sign-in is not offered on this platform.
    component.AppleLogin->gameObject().SetActive(false);
    component.GuestLogin = CreateButton(world, "GuestLogin", dialog, guestLabel, {0.5f, 0.24f}, kWideButton);
    return screen;
}

GameObject& BuildLogoutPrompt(World& world) {
    GameObject& screen = BuildDialog(world, "LogoutPrompt", "Sign out?",
                                     "You can sign in again, or play as a guest, right after.");
    GameObject& dialog = *screen.FindChild("Dialog");
    // The component sits on the full screen and not on the dialog, so it belongs to the object
    // that is returned as the template.
    auto& component = screen.AddComponent<account::LogoutPrompt>();
    component.LogoutButton =
        CreateButton(world, "LogoutButton", dialog, "Sign out", {0.5f, 0.3f}, kWideButton);
    component.CancelButton =
        CreateButton(world, "CancelButton", dialog, "Cancel", {0.5f, 0.14f}, kWideButton);
    return screen;
}

}  // namespace

SignInScreens BuildSignInScreens(World& world, GameObject& canvas) {
    GameObject& layer = CreateFullScreen(world, "Prompts", canvas);

    // First child of the layer, so whatever is opened into the layer later is drawn over it.
    GameObject& upgrading = CreateFullScreen(world, "SignInLoading", layer);
    AddImage(upgrading, kDimColor);
    CreateText(world, "Message", upgrading, "Signing in...", 56, {0.5f, 0.5f}, {800, 120});
    upgrading.SetActive(false);

    // Designated initializers must follow the order of the struct's members and run in that order,
    // so moving a member means moving its line here.
    return SignInScreens{
        .layer = &layer,
        .loginPrompt = &BuildLoginPrompt(world),
        .guestWarning = &BuildWarning(
            world, "GuestWarningPrompt", "Playing as a guest",
            "A guest account lives on this device only: if the device is lost or reset, its tokens and "
            "winnings go with it. Sign in with Facebook to keep them safe.",
            "Use Facebook", "Use Apple", "Continue as a guest"),
        .facebookAccountWarning = &BuildWarning(
            world, "FacebookAccountWarning", "Facebook account found",
            "This Facebook account already plays Tarrowin. Switch to it? Your guest account stays on this "
            "device as it is.",
            "Switch to Facebook", "Switch with Apple", "Stay a guest"),
        .logoutPrompt = &BuildLogoutPrompt(world),
        .upgradeLoadingScreen = &upgrading,
    };
}

}  // namespace scenes
