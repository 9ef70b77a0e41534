/*
 * Assembles the developer screen in layers: the win panels first, then the buttons that open them,
 * then the input rows, and last the wiring into one DebugMenu component. An opening button only
 * activates its panel; the panel's Force button calls the component, which was given the panel's
 * drop-downs, and Cancel hides the panel again. The input fields pass their text to the component
 * at each change, and the Add buttons beside them call it separately. The listeners written out
 * here hold a Ref and test it before use.
 */
#include "scenes/DebugMenuScreen.h"

#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "scenes/ScreenParts.h"
#include "scenes/SupportScreens.h"

namespace scenes {
namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

constexpr Vector2 kHalfButton{440, theme::kButtonHeight};
constexpr float kLeft = 0.28f;
constexpr float kRight = 0.72f;
constexpr float kFieldWidth = 800;
constexpr float kFieldHeight = 120;

const std::vector<std::string> kMoneyAmounts = {"0.05", "0.25", "1.00", "5.00"};
const std::vector<std::string> kTokenAmounts = {"5", "25", "100", "500"};
// Position 0 in this list reads "1", so an index taken from the drop-down is one below the spin it
// shows.
const std::vector<std::string> kSpins = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// Adds two children to the parent, the label line and then the box, so in a stacked panel the
// label comes directly before its field. Empty `options` give a drop-down with nothing to choose
// until options are added elsewhere, as with the card list.
platform::ui::Dropdown& CreateDropdown(World& world, const char* name, GameObject& parent, const char* label,
                                       const std::vector<std::string>& options) {
    CreateText(world, "Label", parent, label, theme::kCaptionSize, {0.5f, 0.5f}, {kFieldWidth, 48}).color =
        theme::kTextMuted;
    GameObject& box = CreatePlaced(world, name, parent, {0.5f, 0.5f}, {kFieldWidth, kFieldHeight});
    auto& look = box.AddComponent<platform::ui::RoundedRect>();
    look.color = theme::kSecondaryFill;
    look.cornerRadius = 24;
    look.borderWidth = theme::kBorderWidth;
    look.borderColor = theme::kSecondaryBorder;
    auto& dropdown = box.AddComponent<platform::ui::Dropdown>();
    dropdown.listColor = theme::kSurface;
    // Left blank because the drop-down shows the chosen option here, through captionText. The text
    // is 72 narrower than the box (728 of 800), which leaves 36 free on each side.
    platform::ui::Text& caption =
        CreateText(world, "Label", box, "", theme::kBodySize, {0.5f, 0.5f}, {kFieldWidth - 72, 100});
    caption.alignment = platform::ui::TextAnchor::MiddleLeft;
    dropdown.captionText = caption;
    dropdown.AddOptions(options);
    CreateText(world, "Arrow", box, "v", theme::kBodySize, {0.95f, 0.5f}, {40, 100}).color =
        theme::kTextMuted;
    return dropdown;
}

// The parts of one win panel that are wired up after it is built. The pointers own nothing, and
// `amount` and `spin` stay null for a panel made without amounts.
struct WinPopup {
    GameObject* popup;
    platform::ui::Button* force;
    platform::ui::Dropdown* card;
    platform::ui::Dropdown* amount = nullptr;
    platform::ui::Dropdown* spin = nullptr;
};

// A null `amounts` leaves out both the amount and the spin drop-down, as for the jackpot. The
// panel starts with height 0 and its parts share one centre anchor, so the layout rests on
// StackInPanel, which has to run after the last part is added.
WinPopup BuildWinPopup(World& world, GameObject& screen, const char* name, const char* title,
                       const std::vector<std::string>* amounts) {
    GameObject& popup = CreateFullScreen(world, name, screen);
    AddImage(popup, theme::kDim);
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.5f}, {920, 0});
    CreateText(world, "Title", panel, title, theme::kHeadingSize, {0.5f, 0.5f}, {800, 100}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    // The card drop-down is created inside this initializer, which puts it after the title and
    // before the amount. The Force button is filled in later, so that it follows the drop-downs
    // among the panel's children.
    WinPopup built{
        .popup = &popup, .force = nullptr, .card = &CreateDropdown(world, "CardDropdown", panel, "Card", {})};
    if (amounts != nullptr) {
        built.amount = &CreateDropdown(world, "AmountDropdown", panel, "Amount", *amounts);
        built.spin = &CreateDropdown(world, "SpinDropdown", panel, "Spin", kSpins);
    }
    built.force =
        &CreateButton(world, "ForceButton", panel, "Force", {0.5f, 0.5f}, {600, theme::kButtonHeight});
    platform::ui::Button& cancel = CreateButton(world, "CancelButton", panel, "Cancel", {0.5f, 0.5f},
                                                {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    cancel.onClick.AddListener(popup, [target = platform::Ref<GameObject>(popup)] {
        if (target) {
            target->SetActive(false);
        }
    });
    StackInPanel(panel);
    popup.SetActive(false);
    return built;
}

// The handler needs no menu component, only the panel it activates, so each panel must exist
// before its button.
platform::ui::Button& OpenButton(World& world, GameObject& screen, const char* name, const char* label,
                                 Vector2 anchor, GameObject& popup) {
    platform::ui::Button& button = CreateButton(world, name, screen, label, anchor, kHalfButton);
    button.onClick.AddListener(popup, [target = platform::Ref<GameObject>(popup)] {
        if (target) {
            target->SetActive(true);
        }
    });
    return button;
}

}  // namespace

DebugMenuScreen BuildDebugMenuScreen(World& world, GameObject& screens, app::UiStateMachine& machine) {
    platform::State& state = CreateScreenState(world, "DebugMenu", screens, "Debug menu");
    GameObject& screen = state.gameObject();
    auto& menu = screen.AddComponent<devtools::DebugMenu>();
    menu.genericDebugFunction = "Korvane-dev-DebugGeneric";
    menu.specificDebugFunction = "Korvane-dev-DebugSpecific";

    // Built first, opened by the buttons below; they are moved last among the children so that they
    // cover the screen's buttons when open.
    WinPopup jackpot = BuildWinPopup(world, screen, "JackpotPopup", "Force a jackpot", nullptr);
    WinPopup money = BuildWinPopup(world, screen, "MoneyPopup", "Force a money win", &kMoneyAmounts);
    WinPopup tokens = BuildWinPopup(world, screen, "TokenPopup", "Force a token win", &kTokenAmounts);

    OpenButton(world, screen, "ForceJackpotButton", "Force jackpot", {kLeft, 0.69f}, *jackpot.popup);
    OpenButton(world, screen, "ForceMoneyButton", "Force money win", {kRight, 0.69f}, *money.popup);
    OpenButton(world, screen, "ForceTokenButton", "Force token win", {kLeft, 0.60f}, *tokens.popup);
    OnClick(CreateButton(world, "CompleteButton", screen, "Complete cards", {kRight, 0.60f}, kHalfButton),
            menu, [](devtools::DebugMenu& target) { target.CompleteMachines(); });
    OnClick(CreateButton(world, "DeleteStateButton", screen, "Delete card state", {0.5f, 0.51f}, kHalfButton),
            menu, [](devtools::DebugMenu& target) { target.DeleteState(); });

    platform::ui::InputField& tokensInput =
        CreateTextInput(world, "TokensInput", screen, "Tokens", {kLeft, 0.42f}, {440, kFieldHeight});
    // Nine digits reach at most 999,999,999, which still fits a signed 32-bit integer.
    tokensInput.characterLimit = 9;
    tokensInput.onValueChanged.AddListener(
        menu, [target = platform::Ref<devtools::DebugMenu>(menu)](const std::string& text) {
            if (target) {
                target->OnTokenChanges(text);
            }
        });
    OnClick(CreateButton(world, "AddTokensButton", screen, "Add tokens", {kRight, 0.42f}, kHalfButton), menu,
            [](devtools::DebugMenu& target) { target.AddTokens(); });
    platform::ui::InputField& moneyInput =
        CreateTextInput(world, "MoneyInput", screen, "Money", {kLeft, 0.33f}, {440, kFieldHeight});
    moneyInput.characterLimit = 9;
    moneyInput.onValueChanged.AddListener(
        menu, [target = platform::Ref<devtools::DebugMenu>(menu)](const std::string& text) {
            if (target) {
                target->OnMoneyChanges(text);
            }
        });
    OnClick(CreateButton(world, "AddMoneyButton", screen, "Add money", {kRight, 0.33f}, kHalfButton), menu,
            [](devtools::DebugMenu& target) { target.AddMoney(); });

    platform::ui::Button& back = CreateButton(world, "BackButton", screen, "Back", {0.5f, 0.2f},
                                              {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    back.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine)] {
        if (target) {
            target->GoBack();
        }
    });

    // Each call moves one panel to the end, so after the loop the token panel is the very last
    // child, over the other two.
    for (WinPopup* popup : {&jackpot, &money, &tokens}) {
        popup->popup->SetAsLastSibling();
    }
    menu.winJackpotPopup = *jackpot.popup;
    menu.winMoneyPopup = *money.popup;
    menu.winTokenPopup = *tokens.popup;
    menu.forceWinJackpitMachine = *jackpot.card;
    menu.forceWinMoneyMachine = *money.card;
    // Just the money and token panels were built with amounts, so theirs are the `amount` and
    // `spin` pointers that may be dereferenced; the jackpot panel's are null.
    menu.forceWinMoneyAmount = *money.amount;
    menu.forceWinMoneySpin = *money.spin;
    menu.forceWinTokenMachine = *tokens.card;
    menu.forceWinTokenAmount = *tokens.amount;
    menu.forceWinTokenSpin = *tokens.spin;
    // Attached here and not in BuildWinPopup, because each panel calls a different method of the
    // menu.
    OnClick(*jackpot.force, menu, [](devtools::DebugMenu& target) { target.ForceWin(); });
    OnClick(*money.force, menu, [](devtools::DebugMenu& target) { target.WinMoney(); });
    OnClick(*tokens.force, menu, [](devtools::DebugMenu& target) { target.WinTokens(); });
    return {&state, &menu};
}

}  // namespace scenes
