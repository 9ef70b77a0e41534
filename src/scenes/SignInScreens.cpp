/*
 * Builds the sign-in prompts in two groups, which decides how they are used. The login prompt,
 * both warnings and the sign-out prompt are made under the world's templates, each with a
 * component on its root that holds references to its buttons. The "Signing in..." screen is a live
 * object inside the layer and starts switched off. The dialogs share one path: BuildDialog makes
 * the dimmed screen, the panel and the texts, then the caller adds its component and buttons and
 * stacks the panel last. BuildSignInScreens runs it all and returns raw pointers to the results.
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

using theme::ButtonKind;

constexpr platform::Color kDimColor = theme::kDim;
constexpr platform::Color kErrorColor = theme::kError;
constexpr platform::Vector2 kWideButton{theme::kButtonWidth, theme::kButtonHeight};
constexpr float kDialogWidth = 920;
// Padding is taken off both sides, so the texts stay inside the dialog; a change to either value
// carries through to the title and the message.
constexpr float kDialogTextWidth = kDialogWidth - 2 * theme::kPadding;

GameObject& BuildLoginPrompt(World& world) {
    GameObject& prompt = CreateFullScreen(world, "FBLoginPrompt", world.templates());
    AddImage(prompt, kBackgroundColor);
    platform::ui::Text& title = CreateText(world, "Title", prompt, "Welcome to Tarrowin", theme::kTitleSize,
                                           {0.5f, 0.74f}, {1000, 160});
    title.fontStyle = platform::ui::Text::FontStyle::Bold;
    platform::ui::Text& message =
        CreateText(world, "Message", prompt, "Sign in to keep your tokens and winnings safe.",
                   theme::kBodySize, {0.5f, 0.64f}, {860, 160});
    message.color = theme::kTextMuted;
    auto& component = prompt.AddComponent<account::FBLoginPrompt>();
    // The buttons are 128 high and 176 apart: 48 between them.
    component.LoginBtn =
        CreateButton(world, "LoginBtn", prompt, "Continue with Facebook", {0.5f, 0.48f}, kWideButton);
    component.AppleLoginBtn = CreateButton(world, "AppleLoginBtn", prompt, "Sign in with Apple",
                                           {0.5f, 0.297f}, kWideButton, ButtonKind::Secondary);
    // Made last but placed between the other two. The heights 0.48, 0.388 and 0.297 are about
    // 0.092 of the parent apart, which stands for the 176 units named above, so moving one button
    // means moving its neighbours by the same step.
    component.GuestLoginBtn = CreateButton(world, "GuestLoginBtn", prompt, "Play as a guest", {0.5f, 0.388f},
                                           kWideButton, ButtonKind::Secondary);
    platform::ui::Text& error =
        CreateText(world, "ErrorText", prompt, "", theme::kBodySize, {0.5f, 0.2f}, {900, 120});
    error.color = kErrorColor;
    // The text starts empty and switched off; the component keeps the reference through which it
    // can be filled and shown.
    error.gameObject().SetActive(false);
    component.ErrorText = error;
    return prompt;
}

// A dimmed full screen with a dialog in its middle; the dialog holds the texts and the buttons.
GameObject& BuildDialog(World& world, const char* name, const char* title, const char* message) {
    // The root has to fill the screen because the dimming image is put on it, while the visible
    // dialog is a smaller child.
    GameObject& screen = CreateFullScreen(world, name, world.templates());
    // Keeps touches from whatever lies under the dialog.
    AddImage(screen, kDimColor);
    // The height is given as 0 and the texts all get the same middle position, because the layout
    // is left to StackInPanel. Each caller runs that itself, once its buttons are in the panel
    // too.
    GameObject& dialog = CreatePanel(world, "Dialog", screen, {0.5f, 0.5f}, {kDialogWidth, 0});
    CreateText(world, "Title", dialog, title, theme::kHeadingSize, {0.5f, 0.5f}, {kDialogTextWidth, 90})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", dialog, message, theme::kBodySize, {0.5f, 0.5f}, {kDialogTextWidth, 250})
        .color = theme::kTextMuted;
    return screen;
}

// Both warnings come from here and differ only in their object name and wording, so a change to
// the buttons or their order reaches the guest warning and the Facebook account warning alike.
GameObject& BuildWarning(World& world, const char* name, const char* title, const char* message,
                         const char* facebookLabel, const char* appleLabel, const char* guestLabel) {
    GameObject& screen = BuildDialog(world, name, title, message);
    // The result is used without a test, so the name must stay the same as the one BuildDialog
    // gives its panel.
    GameObject& dialog = *screen.FindChild("Dialog");
    auto& component = screen.AddComponent<account::GuestWarningPrompt>();
    // Signing in is what the warning asks for; staying a guest is the quieter way on.
    component.FBLogin = CreateButton(world, "FBLogin", dialog, facebookLabel, {0.5f, 0.5f}, kWideButton);
    component.AppleLogin = CreateButton(world, "AppleLogin", dialog, appleLabel, {0.5f, 0.5f}, kWideButton,
                                        ButtonKind::Secondary);
    // Apple sign-in is not offered on this platform.
    component.AppleLogin->gameObject().SetActive(false);
    component.GuestLogin = CreateButton(world, "GuestLogin", dialog, guestLabel, {0.5f, 0.5f}, kWideButton,
                                        ButtonKind::Secondary);
    // Has to follow the last button: everything in the panel still shares one position until this
    // runs.
    StackInPanel(dialog);
    return screen;
}

// Signing out gets the main button look and cancelling the secondary one. The component sits on
// the full screen, not on the inner dialog, as with the warnings.
GameObject& BuildLogoutPrompt(World& world) {
    GameObject& screen = BuildDialog(world, "LogoutPrompt", "Sign out?",
                                     "You can sign in again, or play as a guest, right after.");
    GameObject& dialog = *screen.FindChild("Dialog");
    auto& component = screen.AddComponent<account::LogoutPrompt>();
    component.LogoutButton =
        CreateButton(world, "LogoutButton", dialog, "Sign out", {0.5f, 0.5f}, kWideButton);
    component.CancelButton = CreateButton(world, "CancelButton", dialog, "Cancel", {0.5f, 0.5f}, kWideButton,
                                          ButtonKind::Secondary);
    StackInPanel(dialog);
    return screen;
}

}  // namespace

SignInScreens BuildSignInScreens(World& world, GameObject& canvas) {
    GameObject& layer = CreateFullScreen(world, "Prompts", canvas);

    // Made under the layer and not under the templates, so there is a single instance to switch on
    // and off rather than one to copy for each use.
    GameObject& upgrading = CreateFullScreen(world, "SignInLoading", layer);
    AddImage(upgrading, kDimColor);
    CreateText(world, "Message", upgrading, "Signing in...", theme::kHeadingSize, {0.5f, 0.5f}, {800, 120});
    upgrading.SetActive(false);

    // The members must stay in the order in which the struct declares them. The initializers also
    // run in that order, so the prompts are built from top to bottom.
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
