/*
 * Builds the contact form and the settings screen out of the shared screen parts and wires them to
 * their components. BuildSupportScreens creates both screen states, then lets BuildContact and
 * BuildSettings fill them in. Each builder places its widgets first, then adds the component,
 * hands it references to those widgets and connects the events last. Leaving a screen goes through
 * the state machine that both builders receive, and CreateTextInput is the one helper here that
 * other code can call as well.
 */
#include "scenes/SupportScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Toggle.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Form rows are 900 units wide, which leaves 90 on either side of the 1080 reference canvas. The
// inset is the space kept free at both ends of a field's text.
constexpr float kFormWidth = 900;
constexpr float kFieldHeight = 120;
constexpr float kFieldInset = 36;

// Shared by the text inputs, the dropdown and the FAQ box, so they look alike. The box is returned
// so that a caller can adjust it, as the FAQ box does with its corners.
platform::ui::RoundedRect& AddFieldLook(GameObject& object) {
    auto& box = object.AddComponent<platform::ui::RoundedRect>();
    box.color = theme::kSecondaryFill;
    box.cornerRadius = 24;
    box.borderWidth = theme::kBorderWidth;
    box.borderColor = theme::kSecondaryBorder;
    return box;
}

// `y` is the vertical anchor, a fraction of the screen's height. Both screens pass 0.18, so the
// button stays in the same place from one to the other.
platform::ui::Button& BackButton(World& world, GameObject& screen, app::UiStateMachine& machine, float y) {
    platform::ui::Button& back = CreateButton(world, "BackButton", screen, "Back", {0.5f, y},
                                              {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    OnClick(back, machine, [](app::UiStateMachine& target) { target.GoBack(); });
    return back;
}

// The dropdown reports a choice as an index into this list, with the prompt at 0 and "My account"
// at 4. Reordering the entries or inserting one changes what the form's OnDropDownChanged receives
// for the same words.
const std::vector<std::string> kReasons = {"Choose a reason",
                                           "A question about my winnings",
                                           "My cash-out or gift card",
                                           "A problem with the game",
                                           "My account",
                                           "Something else"};

// Lays out the form from top to bottom, then the hidden confirmation, then the ContactForm that
// works them. The anchors are fractions of the screen's height: on 1920 units, 0.71 and 0.63 lie
// 153.6 apart, so two fields 120 high keep a gap of 33.6.
account::ContactForm& BuildContact(World& world, platform::State& state, app::UiStateMachine& machine,
                                   app::ValueAssets& values) {
    GameObject& screen = state.gameObject();
    platform::ui::InputField& email = CreateTextInput(world, "EmailInput", screen, "Your e-mail address",
                                                      {0.5f, 0.71f}, {kFormWidth, kFieldHeight});
    email.characterLimit = 254;

    GameObject& reasons =
        CreatePlaced(world, "ReasonsDropdown", screen, {0.5f, 0.63f}, {kFormWidth, kFieldHeight});
    AddFieldLook(reasons);
    auto& dropdown = reasons.AddComponent<platform::ui::Dropdown>();
    dropdown.listColor = theme::kSurface;
    // Starts empty because the dropdown writes the caption itself once it is set as captionText.
    // Its width is the field's less both insets, 900 - 72 = 828.
    platform::ui::Text& caption = CreateText(world, "Label", reasons, "", theme::kBodySize, {0.5f, 0.5f},
                                             {kFormWidth - 2 * kFieldInset, 100});
    caption.alignment = platform::ui::TextAnchor::MiddleLeft;
    dropdown.captionText = caption;
    dropdown.AddOptions(kReasons);
    CreateText(world, "Arrow", reasons, "v", theme::kBodySize, {0.95f, 0.5f}, {40, 100}).color =
        theme::kTextMuted;

    platform::ui::InputField& message = CreateTextInput(world, "MessageInput", screen, "Your message",
                                                        {0.5f, 0.49f}, {kFormWidth, 300}, true);
    message.characterLimit = 4000;

    // The row is 900 wide. The box is centred at 0.05, so it covers 5 to 85; the label is centred
    // at 0.55 and 780 wide, so it covers 105 to 885 and starts 20 units after the box.
    GameObject& faq = CreatePlaced(world, "ReadFAQs", screen, {0.5f, 0.37f}, {kFormWidth, 100});
    GameObject& box = CreatePlaced(world, "Toggle", faq, {0.05f, 0.5f}, {80, 80});
    auto& boxLook = AddFieldLook(box);
    boxLook.cornerRadius = 16;
    auto& toggle = box.AddComponent<platform::ui::Toggle>();
    GameObject& check = CreatePlaced(world, "Checkmark", box, {0.5f, 0.5f}, {64, 64});
    auto& tick = AddImage(check, platform::Color::White(), "checkmark");
    // The tick lies over the box and takes no touches, so they reach the box that carries the
    // toggle.
    tick.raycastTarget = false;
    toggle.graphic = tick;
    CreateText(world, "Label", faq, "I have read the frequently asked questions", theme::kCaptionSize,
               {0.55f, 0.5f}, {780, 100})
        .alignment = platform::ui::TextAnchor::MiddleLeft;

    platform::ui::Button& send =
        CreateButton(world, "SendButton", screen, "Send", {0.5f, 0.27f}, {600, theme::kButtonHeight});
    BackButton(world, screen, machine, 0.18f);

    // The confirmation covers the form until the player goes back.
    GameObject& popup = CreateFullScreen(world, "SentPopup", screen);
    AddImage(popup, theme::kDim);
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.5f}, {880, 0});
    CreateText(world, "Title", panel, "Message sent", theme::kHeadingSize, {0.5f, 0.5f}, {760, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", panel,
               "Thank you. Our support team answers by e-mail, usually within two days.", theme::kBodySize,
               {0.5f, 0.5f}, {760, 160})
        .color = theme::kTextMuted;
    platform::ui::Button& done =
        CreateButton(world, "OkButton", panel, "OK", {0.5f, 0.5f}, {500, theme::kButtonHeight});
    // Comes after the title, the message and the button have been added. All three were given the
    // same centre anchor and the panel a height of 0, so their arrangement is left to this call.
    StackInPanel(panel);
    // Hidden as built. The form gets the pop-up through form.popup, and the OK button hides it
    // again.
    popup.SetActive(false);

    // Every reference is set before the listeners below are added, so the first event already
    // finds a complete form.
    auto& form = screen.AddComponent<account::ContactForm>();
    form.sendBtn = send;
    form.reasonsDropdown = dropdown;
    form.emailInput = email;
    form.messageInput = message;
    form.faqToggle = toggle;
    form._email = values.email();
    form.popup = popup;

    // This listener and the three after it capture a Ref to the form and test it on each call, so
    // an event that comes once the form is gone does nothing.
    email.onValueChanged.AddListener(
        form, [ref = platform::Ref<account::ContactForm>(form)](const std::string& text) {
            if (ref) {
                ref->OnEmailChanged(text);
            }
        });
    dropdown.onValueChanged.AddListener(form, [ref = platform::Ref<account::ContactForm>(form)](int index) {
        if (ref) {
            ref->OnDropDownChanged(index);
        }
    });
    message.onValueChanged.AddListener(
        form, [ref = platform::Ref<account::ContactForm>(form)](const std::string& text) {
            if (ref) {
                ref->OnMessageChanged(text);
            }
        });
    toggle.onValueChanged.AddListener(form, [ref = platform::Ref<account::ContactForm>(form)](bool on) {
        if (ref) {
            ref->OnToggleChange(on);
        }
    });
    OnClick(send, form, [](account::ContactForm& target) { target.SendEmail(); });
    // The pop-up is hidden before the screen is left. Otherwise it would still be active inside
    // the screen, and the next visit would open on the old confirmation instead of the form. Going
    // back does not depend on the pop-up still existing.
    OnClick(done, machine, [popup = platform::Ref<GameObject>(popup)](app::UiStateMachine& target) {
        if (popup) {
            popup->SetActive(false);
        }
        target.GoBack();
    });
    return form;
}

// Returns only `manager` and `login` filled in; BuildSupportScreens adds the other pointers. The
// login button gets no click handler here, which is why it is handed out.
SupportScreens BuildSettings(World& world, platform::State& state, app::UiStateMachine& machine,
                             app::ValueAssets& values, platform::device::DeviceServices& device,
                             const SupportLinks& links) {
    GameObject& screen = state.gameObject();
    platform::ui::Text& gameId =
        CreateText(world, "GameId", screen, "", theme::kBodySize, {0.5f, 0.72f}, {960, 80});
    gameId.color = theme::kTextMuted;
    // A device's id is 32 letters: smaller letters keep the whole of it on one line.
    gameId.resizeTextForBestFit = true;
    gameId.resizeTextMinSize = theme::kCaptionSize;
    gameId.resizeTextMaxSize = theme::kBodySize;
    platform::ui::Text& version =
        CreateText(world, "Version", screen, "", theme::kBodySize, {0.5f, 0.68f}, {960, 80});
    version.color = theme::kTextMuted;

    // All the buttons share this size. Their anchors are 0.085 apart, 163.2 units on a height of
    // 1920, so buttons 128 high keep 35.2 between them, just over theme::kGap. A further button
    // means spacing the column anew.
    const Vector2 size{theme::kButtonWidth, theme::kButtonHeight};
    platform::ui::Button& login = CreateButton(world, "LoginButton", screen, "Login", {0.5f, 0.62f}, size);
    platform::ui::Button& consent = CreateButton(world, "AdConsentButton", screen, "Ad choices",
                                                 {0.5f, 0.535f}, size, theme::ButtonKind::Secondary);
    platform::ui::Button& privacy = CreateButton(world, "PrivacyPolicyButton", screen, "Privacy policy",
                                                 {0.5f, 0.45f}, size, theme::ButtonKind::Secondary);
    platform::ui::Button& facebook = CreateButton(world, "FacebookButton", screen, "Facebook page",
                                                  {0.5f, 0.365f}, size, theme::ButtonKind::Secondary);
    platform::ui::Button& store = CreateButton(world, "StoreButton", screen, "Rate us in the store",
                                               {0.5f, 0.28f}, size, theme::ButtonKind::Secondary);
    BackButton(world, screen, machine, 0.18f);

    auto& manager = screen.AddComponent<account::SettingsManager>();
    manager._gameId = values.userId();
    manager._gameIdText = gameId;
    manager._gameVersionText = version;
    // Needs a Text below the button, since the result of the search is dereferenced at once. The
    // manager gets the caption so that it can change the wording.
    manager._loginText = *login.gameObject().GetComponentInChildren<platform::ui::Text>(true);
    manager._privacyPolicy = links.privacyPolicy;
    manager._facebook = links.facebook;
    manager._playStore = links.playStore;
    manager._appleStore = links.appleStore;
    // Only the address is kept, so the device services must outlive the settings screen.
    manager.deviceServices = &device;
    OnClick(consent, manager, [](account::SettingsManager& target) { target.AdConsentPopUp(); });
    OnClick(privacy, manager, [](account::SettingsManager& target) { target.PrivacyPolicy(); });
    OnClick(facebook, manager, [](account::SettingsManager& target) { target.OpenFB(); });
    OnClick(store, manager, [](account::SettingsManager& target) { target.OpenPlayStore(); });
    SupportScreens built;
    built.manager = &manager;
    built.login = &login;
    return built;
}

}  // namespace

// The field object carries the box, the mask and the input, while the hint and the typed text are
// two labels of equal size and alignment inside it. Sharing both keeps the first typed letter
// where the hint began.
platform::ui::InputField& CreateTextInput(World& world, const char* name, GameObject& parent,
                                          std::string hint, Vector2 anchor, Vector2 size, bool multiLine) {
    GameObject& field = CreatePlaced(world, name, parent, anchor, size);
    AddFieldLook(field);
    // The letters beyond the box are cut where the box ends.
    field.AddComponent<platform::ui::RectMask2D>();
    // The sides are always inset, top and bottom only for several lines. A field of 900 x 120
    // gives a text area of 828 x 120; a multi-line one of 900 x 300 gives 828 x 228.
    const Vector2 inner{size.x - 2 * kFieldInset, multiLine ? size.y - 2 * kFieldInset : size.y};
    const platform::ui::TextAnchor alignment =
        multiLine ? platform::ui::TextAnchor::UpperLeft : platform::ui::TextAnchor::MiddleLeft;
    platform::ui::Text& placeholder =
        CreateText(world, "Placeholder", field, std::move(hint), theme::kBodySize, {0.5f, 0.5f}, inner);
    placeholder.alignment = alignment;
    placeholder.color = theme::kTextMuted;
    platform::ui::Text& label = CreateText(world, "Text", field, "", theme::kBodySize, {0.5f, 0.5f}, inner);
    label.alignment = alignment;
    // What the player types is shown as typed, tags included.
    label.richText = false;
    // A single line must run on past its box rather than wrap, and the mask then cuts it off.
    // Wrapped text would continue on a second line that the field has no room for.
    if (!multiLine) {
        label.horizontalOverflow = platform::ui::Text::HorizontalWrapMode::Overflow;
    }
    auto& input = field.AddComponent<platform::ui::InputField>();
    input.textComponent = label;
    input.placeholder = placeholder;
    input.multiLine = multiLine;
    return input;
}

// Both states exist before either screen is filled. The result starts as what BuildSettings
// returns and is completed here, so a new field of SupportScreens has to be set in one of these
// two places. Its pointers own nothing.
SupportScreens BuildSupportScreens(World& world, GameObject& screens, app::UiStateMachine& machine,
                                   app::ValueAssets& values, platform::device::DeviceServices& device,
                                   const SupportLinks& links) {
    platform::State& contact = CreateScreenState(world, "Contact", screens, "Contact us");
    platform::State& settings = CreateScreenState(world, "Settings", screens, "Settings");
    account::ContactForm& form = BuildContact(world, contact, machine, values);
    SupportScreens built = BuildSettings(world, settings, machine, values, device, links);
    built.contact = &contact;
    built.settings = &settings;
    built.form = &form;
    return built;
}

}  // namespace scenes
