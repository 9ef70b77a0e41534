/*
 * Builds the layer on which messages from the backend appear, along with three pop-up templates: a
 * full-screen message with text, a full-screen picture and a toast. Each template is made under
 * the world's templates, not on the layer, and its parts are wired into the fields of its
 * MessagePopup component. BuildMessages hands the templates, the screen machine and the lobby to
 * one Messaging component, which returns to the caller. That component also gets a callback that
 * decodes downloaded picture bytes and stores them in the artwork catalogue under the name the
 * pop-up's image later uses.
 */
#include "scenes/MessageScreens.h"

#include <span>

#include "platform/log/Log.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/PngFile.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ColumnHeightFit.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Works for the vertical and the horizontal group alike, since both have the same settings. With
// control and forced expansion off, the group only places the children, `kGap` apart, and they
// keep the sizes they were created with. Padding is not set here, so a caller that needs it sets
// it afterwards.
template <typename Layout>
void AddList(GameObject& object, platform::ui::TextAnchor alignment) {
    auto& list = object.AddComponent<Layout>();
    list.spacing = theme::kGap;
    list.childAlignment = alignment;
    list.childControlWidth = false;
    list.childControlHeight = false;
    list.childForceExpandWidth = false;
    list.childForceExpandHeight = false;
}

// Makes a button that is a template itself, separate from the pop-up that refers to it. The label
// starts empty, and `_text` points at the one Text that CreateButton puts under the button, so
// that the words can be set per message.
GameObject& ButtonTemplate(World& world, const char* name, Vector2 size, theme::ButtonKind kind,
                           platform::device::DeviceServices* device) {
    platform::ui::Button& button = CreateButton(world, name, world.templates(), "", {0.5f, 0.5f}, size, kind);
    auto& action = button.gameObject().AddComponent<promotions::MessagePopupButton>();
    action._text = button.gameObject().GetComponentInChildren<platform::ui::Text>(true);
    action.device = device;
    return button.gameObject();
}

// A dimmed layer that keeps touches from the lobby under the message.
GameObject& PopupTemplate(World& world, const char* name) {
    GameObject& popup = world.CreateObject(name, &world.templates());
    popup.rectTransform()->Stretch();
    AddImage(popup, theme::kDim);
    return popup;
}

// The panel stacks its parts and fits their height, so a message without a picture is no taller than
// its words and buttons.
promotions::MessagePopup& FullScreenMessage(World& world, platform::device::DeviceServices* device) {
    GameObject& popup = PopupTemplate(world, "FullScreenMessage");
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.5f}, {960, 1500});
    AddList<platform::ui::VerticalLayoutGroup>(panel, platform::ui::TextAnchor::UpperCenter);
    // The side padding leaves 960 - 40 - 40 = 880 units, the width given to the title and the
    // body.
    panel.GetComponent<platform::ui::VerticalLayoutGroup>()->padding = {
        .left = 40, .right = 40, .top = theme::kPadding, .bottom = theme::kPadding};
    panel.AddComponent<ColumnHeightFit>();
    auto& message = popup.AddComponent<promotions::MessagePopup>();
    // The group stacks the children in the order they are created: picture, title, body, buttons,
    // Close. Moving one of these blocks changes the order on screen, while the centre anchors
    // passed here do not decide the final place.
    GameObject& picture = CreatePlaced(world, "Image", panel, {0.5f, 0.5f}, {800, 450});
    message._image = AddImage(picture, platform::Color::White());
    // The picture is decoration in this pop-up, so touches pass through it. In FullScreenImage the
    // picture is the button and keeps its touches.
    message._image->raycastTarget = false;
    message._title = CreateText(world, "Title", panel, "", theme::kHeadingSize, {0.5f, 0.5f}, {880, 100});
    message._title->fontStyle = platform::ui::Text::FontStyle::Bold;
    message._body = CreateText(world, "Body", panel, "", theme::kBodySize, {0.5f, 0.5f}, {880, 200});
    message._body->color = theme::kTextMuted;
    // Starts with no height and leaves it to ColumnHeightFit, so the column takes only the room
    // its buttons need.
    GameObject& buttons = CreatePlaced(world, "Buttons", panel, {0.5f, 0.5f}, {760, 0});
    AddList<platform::ui::VerticalLayoutGroup>(buttons, platform::ui::TextAnchor::UpperCenter);
    buttons.AddComponent<ColumnHeightFit>();
    message._buttonPanel = buttons;
    message._primaryButton = ButtonTemplate(world, "PrimaryButton", {700, theme::kButtonHeight},
                                            theme::ButtonKind::Primary, device);
    message._secondaryButton = ButtonTemplate(world, "SecondaryButton", {700, theme::kButtonHeight},
                                              theme::ButtonKind::Secondary, device);
    // Close is a real child of the panel, outside the Buttons column, so it is there whatever
    // buttons a message brings.
    message._closeButton = CreateButton(world, "CloseButton", panel, "Close", {0.5f, 0.5f}, {400, 100},
                                        theme::ButtonKind::Secondary);
    return message;
}

// Has no panel, title, body or button templates; those MessagePopup fields stay as the component
// starts them. On the 1920-unit canvas the picture covers heights 260 to 1660, and Close, centred
// at 0.06 × 1920 = 115, ends at 165, clear below it.
promotions::MessagePopup& FullScreenImage(World& world, platform::device::DeviceServices* device) {
    GameObject& popup = PopupTemplate(world, "FullScreenImage");
    auto& message = popup.AddComponent<promotions::MessagePopup>();
    GameObject& picture = CreatePlaced(world, "Image", popup, {0.5f, 0.5f}, {900, 1400});
    message._image = AddImage(picture, platform::Color::White());
    // The whole picture is the button: Button and MessagePopupButton sit on the object that
    // carries the image. There is no label, so `_text` is left unset.
    picture.AddComponent<platform::ui::Button>();
    picture.AddComponent<promotions::MessagePopupButton>().device = device;
    message._closeButton = CreateButton(world, "CloseButton", popup, "Close", {0.5f, 0.06f}, {400, 100},
                                        theme::ButtonKind::Secondary);
    return message;
}

// Unlike the other two this has no dimmed layer and no height fitting; its parts stand at fixed
// anchors. In the panel's 360 units the title covers 248 to 328, the body 148 to 248 and the
// buttons 28 to 116, so a taller part needs the others moved.
promotions::MessagePopup& Toast(World& world, platform::device::DeviceServices* device) {
    // Over the lobby's countdown, leaving the cards in view.
    GameObject& popup = world.CreateObject("Toast", &world.templates());
    popup.rectTransform()->Stretch();
    GameObject& panel = CreatePanel(world, "Panel", popup, {0.5f, 0.8f}, {1000, 360});
    auto& message = popup.AddComponent<promotions::MessagePopup>();
    message._title = CreateText(world, "Title", panel, "", theme::kLabelSize, {0.5f, 0.8f}, {900, 80});
    message._title->fontStyle = platform::ui::Text::FontStyle::Bold;
    message._body = CreateText(world, "Body", panel, "", theme::kCaptionSize, {0.5f, 0.55f}, {900, 100});
    message._body->color = theme::kTextMuted;
    // The row spans 70 to 670 of the panel's 1000 units and OK spans 740 to 960, so they do not
    // meet. Two 280-unit buttons take 560 of the 600, which leaves 40 for the gap.
    GameObject& buttons = CreatePlaced(world, "Buttons", panel, {0.37f, 0.2f}, {600, 88});
    AddList<platform::ui::HorizontalLayoutGroup>(buttons, platform::ui::TextAnchor::MiddleCenter);
    message._buttonPanel = buttons;
    message._primaryButton =
        ButtonTemplate(world, "ToastPrimary", {280, 88}, theme::ButtonKind::Primary, device);
    message._secondaryButton =
        ButtonTemplate(world, "ToastSecondary", {280, 88}, theme::ButtonKind::Secondary, device);
    message._closeButton = CreateButton(world, "CloseButton", panel, "OK", {0.85f, 0.2f}, {220, 88},
                                        theme::ButtonKind::Secondary);
    return message;
}

}  // namespace

// `machine` and `lobby` are what Messaging uses to tell whether the player is in the lobby. `http`
// and `device` are stored as given, without a null check, and stay owned by the caller.
promotions::Messaging& BuildMessages(World& world, GameObject& canvas, platform::StateMachine& machine,
                                     GameObject& lobby, platform::net::HttpClient* http,
                                     platform::device::DeviceServices* device) {
    GameObject& layer = CreateFullScreen(world, "Messages", canvas);
    auto& messaging = layer.AddComponent<promotions::Messaging>();
    messaging._menuStateMachine = machine;
    messaging._stateToCheckOn = lobby;
    messaging._parent = layer;
    messaging._fullScreenMessage = FullScreenMessage(world, device);
    messaging._fullScreenImage = FullScreenImage(world, device);
    messaging._notificationMessage = Toast(world, device);
    messaging.http = http;
    messaging.device = device;
    // Pictures are held by the artwork under their address, which the pop-up's image then names.
    messaging.pictureReceived = [&world](const std::string& name, const std::string& bytes) {
        // The span views the string's own buffer without copying, so `bytes` has to stay unchanged
        // until Decode returns.
        auto picture = platform::render::PngFile::Decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!picture) {
            // Undecodable bytes are logged and answered with false, and nothing enters the
            // catalogue under that name.
            platform::log::Warning("Messages - the picture {} cannot be shown: {}", name,
                                   picture.error().message);
            return false;
        }
        platform::render::ArtworkCatalog::Of(world).AddPicture(name, std::move(picture).value());
        return true;
    };
    return messaging;
}

}  // namespace scenes
