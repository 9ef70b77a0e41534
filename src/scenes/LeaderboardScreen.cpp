/*
 * Builds the leaderboard screen as a tree of objects and wires its controller to them.
 * BuildLeaderboardScreen lays out the fixed parts first, then adds the LeaderboardController and
 * hands it the texts, the scrolling column, the player's values and the row templates, which live
 * under the world's templates rather than in the list. The player texts start empty here. Picture
 * bytes come back through the pictureReceived callback, which decodes them as PNG and files them
 * in the world's artwork catalogue under the name that images use as their sprite.
 */
#include "scenes/LeaderboardScreen.h"

#include <span>

#include "platform/display/Camera.h"
#include "platform/log/Log.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/PngFile.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ColumnHeightFit.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// The list's column leaves its children's sizes alone, so a row keeps the size given here; the
// width matches the column's 1000.
constexpr Vector2 kRowSize{1000, 120};
constexpr Vector2 kFirstRowSize{1000, 150};
constexpr Vector2 kPhotoSize{96, 96};
// The list's view, between the own header and the back button.
constexpr float kListBottom = 0.12f;
// The own header is centred at 0.765 and reaches 75 units below that, so moving or enlarging it
// means checking this edge too.
constexpr float kListTop = 0.71f;

platform::ui::Image& AddPicture(GameObject& object, platform::Color color, std::string sprite = {}) {
    platform::ui::Image& image = AddImage(object, color, std::move(sprite));
    image.raycastTarget = false;
    return image;
}

// A row: rank, picture, name and tokens across. The top player's row is taller and in the accent.
GameObject& RowTemplate(World& world, const char* name, Vector2 size, bool first) {
    GameObject& row = world.CreateObject(name, &world.templates());
    row.rectTransform()->SetSizeDelta(size);
    platform::ui::RoundedRect& look =
        AddPanelLook(row, first ? theme::Darker(theme::kAccent, 0.35f) : theme::kSurface);
    look.shadow.blur = 0;
    look.raycastTarget = false;
    auto& ui = row.AddComponent<promotions::LeaderboardUsersUI>();
    // Only the rank grows in the first row; name and tokens keep the label size in both.
    const int size44 = first ? theme::kHeadingSize : theme::kLabelSize;
    // Places are fractions of the 1000-wide row, marking each part's centre: the rank covers 20 to
    // 120, the larger photo 120 to 240, the name 250 to 670 and the tokens 680 to 980. Widening
    // one part means shifting its neighbours.
    ui.userRank = CreateText(world, "Rank", row, "", size44, {0.07f, 0.5f}, {100, size.y - 20});
    ui.userRank->fontStyle = platform::ui::Text::FontStyle::Bold;
    GameObject& photo =
        CreatePlaced(world, "Photo", row, {0.18f, 0.5f}, first ? Vector2{120, 120} : kPhotoSize);
    // The row's own default picture stands in until another sprite is set.
    ui.userPhoto = AddPicture(photo, platform::Color::White(), ui.defaultPic);
    ui.userName = CreateText(world, "Name", row, "", theme::kLabelSize, {0.46f, 0.5f}, {420, size.y - 20});
    ui.userCoins = CreateText(world, "Tokens", row, "", theme::kLabelSize, {0.83f, 0.5f}, {300, size.y - 20});
    ui.userCoins->fontStyle = platform::ui::Text::FontStyle::Bold;
    // The first row's background is already a dark accent, so its tokens use the plain text colour
    // to stand out.
    ui.userCoins->color = first ? theme::kText : theme::kAccent;
    return row;
}

GameObject& DisclaimerTemplate(World& world) {
    GameObject& block = world.CreateObject("Disclaimer", &world.templates());
    block.rectTransform()->SetSizeDelta({1000, 120});
    CreateText(world, "Text", block,
               "Ranked by tokens won. Ties go to whoever reached the total first. Age 18+",
               theme::kSmallestReadableSize, {0.5f, 0.5f}, {1000, 120})
        .color = theme::kTextMuted;
    return block;
}

}  // namespace

LeaderboardScreen BuildLeaderboardScreen(World& world, GameObject& screens, app::UiStateMachine& machine,
                                         app::ValueAssets& values, platform::net::HttpClient* http) {
    platform::State& screen = CreateScreenState(world, "Leaderboard", screens, "Leaderboard");
    GameObject& object = screen.gameObject();
    // Relies on CreateScreenState having made a child named "Title"; a rename there must be
    // followed here.
    GameObject* title = object.FindChild("Title");
    title->rectTransform()->SetAnchors({0.5f, 0.885f}, {0.5f, 0.885f});
    title->rectTransform()->SetSizeDelta({1000, 120});

    GameObject& camera = world.CreateObject("LeaderboardCamera", &object, platform::TransformKind::Plain);
    auto& lens = camera.AddComponent<platform::display::Camera>();

    GameObject& guestBlock = CreatePlaced(world, "GuestNotice", object, {0.5f, 0.83f}, {1000, 70});
    CreateText(world, "Text", guestBlock, "Sign in to take your place on the leaderboard.",
               theme::kCaptionSize, {0.5f, 0.5f}, {1000, 70})
        .color = theme::kTextMuted;
    // Starts hidden, unlike the loading notice; the controller receives both.
    guestBlock.SetActive(false);

    GameObject& header = CreatePanel(world, "OwnHeader", object, {0.5f, 0.765f}, {1000, 150});
    platform::ui::Text& ownRank =
        CreateText(world, "Rank", header, "", theme::kHeadingSize, {0.1f, 0.5f}, {160, 130});
    ownRank.fontStyle = platform::ui::Text::FontStyle::Bold;
    platform::ui::Text& ownName =
        CreateText(world, "Name", header, "", theme::kLabelSize, {0.45f, 0.5f}, {480, 130});
    // Same place and width as the rows' tokens, so the player's total lines up with the list
    // below.
    platform::ui::Text& ownTokens =
        CreateText(world, "Tokens", header, "", theme::kLabelSize, {0.83f, 0.5f}, {300, 130});
    ownTokens.fontStyle = platform::ui::Text::FontStyle::Bold;
    ownTokens.color = theme::kAccent;

    GameObject& view = CreateFullScreen(world, "List", object);
    view.rectTransform()->SetAnchors({0, kListBottom}, {1, kListTop});
    // Clips the rows at the view's edges, so scrolled ones don't run over the header or the Back
    // button.
    view.AddComponent<platform::ui::RectMask2D>();
    // Clear, but it takes the drags that scroll the list.
    view.AddComponent<platform::ui::RoundedRect>().color = platform::Color(0, 0, 0, 0);
    GameObject& rows = CreatePlaced(world, "Rows", view, {0.5f, 1}, {1000, 0});
    // With the pivot on the top edge, the column grows downwards from the view's top as its height
    // increases from 0.
    rows.rectTransform()->SetPivot({0.5f, 1});
    auto& column = rows.AddComponent<platform::ui::VerticalLayoutGroup>();
    column.spacing = 16;
    column.childAlignment = platform::ui::TextAnchor::UpperCenter;
    // The column only positions the rows. After a first row of 150 and the spacing of 16, the
    // second starts at 166 and the third at 302.
    column.childControlWidth = false;
    column.childControlHeight = false;
    column.childForceExpandWidth = false;
    column.childForceExpandHeight = false;
    rows.AddComponent<ColumnHeightFit>();
    auto& scrolling = view.AddComponent<platform::ui::ScrollRect>();
    scrolling.content = rows;
    scrolling.horizontal = false;

    GameObject& loading = CreatePlaced(world, "Loading", object, {0.5f, 0.5f}, {800, 120});
    CreateText(world, "Text", loading, "Loading the leaderboard...", theme::kBodySize, {0.5f, 0.5f},
               {800, 120});

    platform::ui::Button& back =
        CreateButton(world, "BackButton", object, "Back", {0.5f, 0.06f}, {600, theme::kButtonHeight});
    // The listener holds a Ref and tests it, so a press after the machine is gone does nothing.
    back.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine)] {
        if (target) {
            target->GoBack();
        }
    });

    auto& controller = object.AddComponent<promotions::LeaderboardController>();
    controller.cam = lens;
    controller.loading = loading;
    controller.holder = rows;
    controller.firstRowTemplate = RowTemplate(world, "FirstRow", kFirstRowSize, true);
    controller.rowTemplate = RowTemplate(world, "Row", kRowSize, false);
    controller.firstname = values.firstName();
    controller.surname = values.surname();
    controller.userName = ownName;
    controller.userRank = ownRank;
    controller.userCoins = ownTokens;
    controller._guestBlock = guestBlock;
    controller.disclaimerTemplate = DisclaimerTemplate(world);
    controller.scrollView = scrolling;
    // Ownership stays with the caller, so the client must outlive the controller's use of it.
    controller.http = http;
    // Pictures are held by the artwork under their address, which the rows' images then name.
    controller.pictureReceived = [&world](const std::string& name, const std::string& bytes) {
        auto picture = platform::render::PngFile::Decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // On a failed decode the catalogue is left untouched and false is returned; true means the
        // picture is already filed under its name.
        if (!picture) {
            platform::log::Warning("LB - the picture {} cannot be shown: {}", name, picture.error().message);
            return false;
        }
        platform::render::ArtworkCatalog::Of(world).AddPicture(name, std::move(picture).value());
        return true;
    };
    // Both pointers refer to components on the world's objects, so the caller must not delete
    // them.
    return {&screen, &controller};
}

// The button comes back without a click listener; what a press does is up to the caller.
platform::ui::Button& AddLeaderboardEntry(World& world, GameObject& menu) {
    // The lobby's entries' height, held up off the cards' top by the gap buttons keep apart.
    return CreateButton(world, "LeaderboardButton", menu, "Ranking", {0.84f, 0.8865f}, {280, 72},
                        theme::ButtonKind::Secondary);
}

}  // namespace scenes
