#include "scenes/LobbyScreens.h"

#include "cards/CheckChildren.h"
#include "cards/SlotButton.h"
#include "cards/Timer.h"
#include "cards/UnlockExtraSlotsText.h"
#include "cards/UnlocksRemaining.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/CardTileLook.h"
#include "scenes/ColumnHeightFit.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// A page of three stacks its cards down the screen's height. A one-big page sets a tall huge card
// beside a column of two; a normal card in that column takes the column's shape.
constexpr float kSpacing = theme::kGap;
constexpr Vector2 kNormalCardSize{960, 400};
constexpr Vector2 kThreeCardPageSize{1040, kNormalCardSize.y * 3 + kSpacing * 2};
constexpr Vector2 kOneBigPageSize{1040, kThreeCardPageSize.y};
constexpr Vector2 kColumnCardSize{500, (kOneBigPageSize.y - kSpacing) / 2};
// Room for the left page's padding (the lobby's) beside the column.
constexpr Vector2 kHugeCardSize{478, kOneBigPageSize.y};
constexpr const char* kColumnName = "Vertical Spacing";
// The top of the pages' view, just below the countdown.
constexpr float kPagesTop = 0.85f;
// The row of buttons to the screens off the lobby, under the pages.
constexpr float kEntryRowTop = 0.075f;

// Sets up a horizontal or vertical group that only positions its children. Control and expansion
// are off in both directions, so cards and pages keep the sizes set on them instead of being
// stretched to fill the group.
template <typename Layout>
Layout& AddLayout(GameObject& object) {
    auto& layout = object.AddComponent<Layout>();
    layout.spacing = kSpacing;
    layout.childAlignment = platform::ui::TextAnchor::MiddleCenter;
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childForceExpandWidth = false;
    layout.childForceExpandHeight = false;
    return layout;
}

// The card's own background does not go through here: it is added with AddImage, because the
// button needs something that takes touches.
platform::ui::Image& AddPicture(GameObject& object, platform::Color color, std::string sprite = {}) {
    platform::ui::Image& image = AddImage(object, color, std::move(sprite));
    // Pictures on a button leave its touches to the button.
    image.raycastTarget = false;
    return image;
}

// A card's tile: a framed picture of the card, a ribbon inside the frame's top carrying the card's
// name, and the prize on a plate of its own off the card's symbol. CardTileLook colours it from the
// card once the lobby has given it one.
GameObject& CardButtonTemplate(World& world, const char* name, Vector2 size, int worthSize) {
    GameObject& button = world.CreateObject(name, &world.templates());
    auto& look = button.AddComponent<CardTileLook>();
    look.frame = AddPanelLook(button);
    look.columnName = kColumnName;
    look.columnSize = kColumnCardSize;
    button.AddComponent<platform::ui::Button>();

    auto& card = button.AddComponent<cards::SlotButton>();
    GameObject& cover = CreateFullScreen(world, "Cover", button);
    cover.rectTransform()->SetSizeDelta({-CardTileLook::kBorder * 2, -CardTileLook::kBorder * 2});
    card.cover = AddPicture(cover, platform::Color::White());

    GameObject& banner = world.CreateObject("Banner", &button);
    card.banner = AddPicture(banner, platform::Color::White());
    look.ribbon = card.banner;
    platform::ui::Text& title =
        CreateText(world, "Name", banner, "", CardTileLook::kNameSize, {0.5f, 0.5f}, {});
    title.fontStyle = platform::ui::Text::FontStyle::Bold;
    look.name = title;

    GameObject& plate = world.CreateObject("PricePlate", &button);
    platform::ui::RoundedRect& plateLook = plate.AddComponent<platform::ui::RoundedRect>();
    plateLook.color = platform::Color(0, 0, 0, 0.4f);
    plateLook.cornerRadius = 32;
    plateLook.borderWidth = 3;
    plateLook.raycastTarget = false;
    look.pricePlate = plateLook;
    card.worth = CreateText(world, "Worth", plate, "", worthSize, {0.5f, 0.5f}, {});
    card.worth->fontStyle = platform::ui::Text::FontStyle::Bold;
    look.price = card.worth;
    look.Arrange(size);

    GameObject& wad = CreatePlaced(world, "WadIcon", button, {0.93f, 0.12f}, {48, 48});
    AddPicture(wad, platform::Color::White(), "icon_wad");
    card._wadIcon = wad;
    card.yellowBanner = "banner_yellow";
    card.purpleBanner = "banner_purple";
    return button;
}

GameObject& ThreeCardPageTemplate(World& world) {
    GameObject& page = world.CreateObject("All Cards Page", &world.templates());
    page.rectTransform()->SetSizeDelta(kThreeCardPageSize);
    // The cards left on a page stay at its top as the played ones go.
    AddLayout<platform::ui::VerticalLayoutGroup>(page).childAlignment = platform::ui::TextAnchor::UpperCenter;
    return page;
}

GameObject& OneBigPageTemplate(World& world) {
    GameObject& page = world.CreateObject("One Big Page", &world.templates());
    page.rectTransform()->SetSizeDelta(kOneBigPageSize);
    AddLayout<platform::ui::HorizontalLayoutGroup>(page);
    GameObject& column = world.CreateObject(kColumnName, &page);
    column.rectTransform()->SetSizeDelta({kColumnCardSize.x, kOneBigPageSize.y});
    AddLayout<platform::ui::VerticalLayoutGroup>(column);
    page.AddComponent<cards::CheckChildren>()._layoutObject = column;
    return page;
}

GameObject& DisclaimerTemplate(World& world) {
    GameObject& block = world.CreateObject("Disclaimer", &world.templates());
    block.rectTransform()->SetSizeDelta({1000, 100});
    CreateText(world, "Text", block,
               "Google is not a sponsor, nor is it involved in any Tarrowin promotions, competitions or "
               "prizes. Age 18+",
               theme::kSmallestReadableSize, {0.5f, 0.5f}, {1000, 100})
        .color = theme::kTextMuted;
    return block;
}

// A notice of the notice area: hidden until entered.
platform::State& CreateNotice(World& world, const char* name, GameObject& area, std::string message) {
    GameObject& notice = CreateFullScreen(world, name, area);
    notice.SetActive(false);
    CreateText(world, "Message", notice, std::move(message), theme::kHeadingSize, {0.5f, 0.7f}, {960, 240});
    return notice.AddComponent<platform::State>();
}

}  // namespace

cards::SlotMenuController& BuildLobby(World& world, GameObject& menu, app::ValueAssets& values,
                                      std::shared_ptr<cards::CardDefinitions> definitions,
                                      platform::PreferenceStore& preferences) {
    // The header's right end holds the way to the leaderboard, its left end the promotion's button.
    GameObject& countdown = CreatePlaced(world, "Countdown", menu, {0.42f, 0.88f}, {600, 90});
    auto& timer = countdown.AddComponent<cards::Timer>();
    timer.textBefore =
        CreateText(world, "TextBefore", countdown, "", theme::kLabelSize, {0.28f, 0.5f}, {380, 90});
    timer.timeLeft = CreateText(world, "TimeLeft", countdown, "", 52, {0.78f, 0.5f}, {300, 90});
    timer.timeLeft->fontStyle = platform::ui::Text::FontStyle::Bold;

    // Below the countdown, a page fills the screen's height: the pages after it scroll up into view.
    GameObject& slotsScreen = CreateFullScreen(world, "SlotsScreen", menu);
    slotsScreen.rectTransform()->SetAnchors({0, kEntryRowTop}, {1, kPagesTop});
    slotsScreen.AddComponent<platform::ui::RectMask2D>();
    // Clear, but it takes the drags that scroll the pages.
    slotsScreen.AddComponent<platform::ui::RoundedRect>().color = platform::Color(0, 0, 0, 0);
    GameObject& pages = CreatePlaced(world, "Pages", slotsScreen, {0.5f, 1}, {1040, 0});
    pages.rectTransform()->SetPivot({0.5f, 1});
    auto& pageList = AddLayout<platform::ui::VerticalLayoutGroup>(pages);
    pageList.childAlignment = platform::ui::TextAnchor::UpperCenter;
    pages.AddComponent<ColumnHeightFit>();
    auto& scrolling = slotsScreen.AddComponent<platform::ui::ScrollRect>();
    scrolling.content = pages;
    scrolling.horizontal = false;

    // Filled by the screens it leads to.
    GameObject& entryRow = CreatePlaced(world, "EntryRow", menu, {0.5f, kEntryRowTop / 2}, {1040, 110});
    AddLayout<platform::ui::HorizontalLayoutGroup>(entryRow).spacing = theme::kGap;

    GameObject& noMore = CreateFullScreen(world, "NoMore", menu);
    noMore.SetActive(false);
    GameObject& noticeArea = CreateFullScreen(world, "NoticeArea", noMore);
    noticeArea.AddComponent<platform::StateMachine>();
    platform::State& noMoreCards = CreateNotice(world, "NoMoreCards", noticeArea,
                                                "You have played every card for today. Come back later!");
    platform::State& extraCards = CreateNotice(world, "ExtraCards", noticeArea, "Out of cards?");
    CreateText(world, "UnlockText", extraCards.gameObject(), "", theme::kLabelSize, {0.5f, 0.57f}, {960, 120})
        .gameObject()
        .AddComponent<cards::UnlockExtraSlotsText>();
    cards::UnlocksRemaining& unlocks =
        CreatePlaced(world, "Unlocks", extraCards.gameObject(), {0.5f, 0.47f}, {600, 80})
            .AddComponent<cards::UnlocksRemaining>();
    unlocks.NoOfUnlocks =
        CreateText(world, "Text", unlocks.gameObject(), "", theme::kBodySize, {0.5f, 0.5f}, {600, 80});
    platform::ui::Button& watch = CreateButton(world, "WatchAdButton", extraCards.gameObject(), "Watch an ad",
                                               {0.5f, 0.36f}, {600, theme::kButtonHeight});

    GameObject& clickBlock = CreateFullScreen(world, "ClickBlock", menu);
    // Invisible, but it takes every touch.
    AddImage(clickBlock, platform::Color(0, 0, 0, 0));
    clickBlock.SetActive(false);

    auto& lobby = menu.AddComponent<cards::SlotMenuController>();
    lobby.slots = std::move(definitions);
    lobby.coins = values.tokens();
    lobby.money = values.money();
    lobby.adSeen = values.adsSeen();
    lobby.nextRefreshTimeString = values.nextRefreshTime();
    lobby.normalCardButton = CardButtonTemplate(world, "Card", kNormalCardSize, 88);
    lobby.hugeCardButton = CardButtonTemplate(world, "Huge Card", kHugeCardSize, 112);
    lobby.threeCardPage = ThreeCardPageTemplate(world);
    lobby.oneBigPage = OneBigPageTemplate(world);
    lobby._disclaimer = DisclaimerTemplate(world);
    lobby.slotsContainersHolder = pages;
    lobby.slotsScreen = slotsScreen;
    lobby.noMore = noMore;
    lobby.notification = noMoreCards;
    lobby.refreshText = extraCards;
    lobby.clickBlock = clickBlock;
    lobby.preferences = &preferences;
    watch.onClick.AddListener(lobby, [target = platform::Ref<cards::SlotMenuController>(lobby)] {
        if (target) {
            target->AdWatchedForCardRefresh();
        }
    });
    return lobby;
}

platform::ui::Button& AddLobbyEntry(World& world, GameObject& menu, const char* name, std::string label) {
    // Five entries share the row's width, the theme's gap apart.
    constexpr platform::Vector2 kEntrySize{182, 72};
    GameObject* row = menu.FindChild("EntryRow");
    GameObject& parent = row != nullptr ? *row : menu;
    return CreateButton(world, name, parent, std::move(label), {0.5f, 0.5f}, kEntrySize,
                        theme::ButtonKind::Secondary);
}

platform::State& BuildCardPlayScreen(World& world, GameObject& screens, app::UiStateMachine& machine) {
    platform::State& screen = CreateScreenState(world, "Gameplay", screens, "Card play");
    GameObject& object = screen.gameObject();
    CreateText(world, "Message", object, "The reels of this card are on their way.", theme::kBodySize,
               {0.5f, 0.6f}, {960, 200});
    platform::ui::Button& back =
        CreateButton(world, "BackButton", object, "Back", {0.5f, 0.3f}, {600, theme::kButtonHeight});
    back.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine)] {
        if (target) {
            target->GoBack();
        }
    });
    return screen;
}

}  // namespace scenes
