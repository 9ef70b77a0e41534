/*
 * Assembles the card lobby under the menu object, and a plain message screen that leads back. The
 * countdown, page list, notices and click block are built in place, while cards, pages and the
 * disclaimer are made as templates under the world's templates object. BuildLobby hands all of
 * them to one SlotMenuController near its end, so a new part has to be both built and assigned
 * there.
 */
#include "scenes/LobbyScreens.h"

#include "cards/CheckChildren.h"
#include "cards/SlotButton.h"
#include "cards/Timer.h"
#include "cards/UnlockExtraSlotsText.h"
#include "cards/UnlocksRemaining.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Three normal buttons fill a row; two of them stack beside one huge button on a one-big page.
constexpr Vector2 kNormalCardSize{320, 190};
// As tall as two stacked normal cards with the gap between them: 190 + 20 + 190 = 400.
constexpr Vector2 kHugeCardSize{660, 400};
// Holds three normal cards: 3 * 320 + 2 * 20 = 1000 of the 1040 width, and 190 of the 200 height.
constexpr Vector2 kThreeCardPageSize{1040, 200};
// A normal column beside a huge card takes 320 + 20 + 660 = 1000 of the 1040 width. The height has
// no room to spare.
constexpr Vector2 kOneBigPageSize{1040, 400};
// The sizes above count on this gap. A value of 21 would already make two stacked cards 401 high,
// more than the 400 of a one-big page.
constexpr float kSpacing = 20;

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

// Builds either card size from the same parts. Banner and worth text scale with `size`, whereas
// the font size comes in separately and the wad icon stays 48 by 48 on both.
GameObject& CardButtonTemplate(World& world, const char* name, Vector2 size, int worthSize) {
    GameObject& button = world.CreateObject(name, &world.templates());
    button.rectTransform()->SetSizeDelta(size);
    AddImage(button, kPanelColor);
    button.AddComponent<platform::ui::Button>();

    auto& card = button.AddComponent<cards::SlotButton>();
    // The cover fills the whole button, so it is created before the banner, worth text and wad
    // icon, which lie on top of it.
    card.cover = AddPicture(CreateFullScreen(world, "Cover", button), platform::Color::White());
    // A band of a fifth of the card's height: 38 on a normal card, 80 on a huge one.
    card.banner = AddPicture(CreatePlaced(world, "Banner", button, {0.5f, 0.88f}, {size.x, size.y * 0.2f}),
                             platform::Color::White());
    card.worth = CreateText(world, "Worth", button, "", worthSize, {0.5f, 0.15f}, {size.x, size.y * 0.25f});
    GameObject& wad = CreatePlaced(world, "WadIcon", button, {0.9f, 0.88f}, {48, 48});
    AddPicture(wad, platform::Color::White(), "icon_wad");
    card._wadIcon = wad;
    card.yellowBanner = "banner_yellow";
    card.purpleBanner = "banner_purple";
    return button;
}

// Holds no cards of its own, only the row layout that lines up the ones placed on it.
GameObject& ThreeCardPageTemplate(World& world) {
    GameObject& page = world.CreateObject("All Cards Page", &world.templates());
    page.rectTransform()->SetSizeDelta(kThreeCardPageSize);
    AddLayout<platform::ui::HorizontalLayoutGroup>(page);
    return page;
}

// The column for the stacked normal cards is part of the template, so the huge card goes directly
// on the page and the small ones go into the column. CheckChildren is pointed at that column.
GameObject& OneBigPageTemplate(World& world) {
    GameObject& page = world.CreateObject("One Big Page", &world.templates());
    page.rectTransform()->SetSizeDelta(kOneBigPageSize);
    AddLayout<platform::ui::HorizontalLayoutGroup>(page);
    GameObject& column = world.CreateObject("Vertical Spacing", &page);
    column.rectTransform()->SetSizeDelta({kNormalCardSize.x, kOneBigPageSize.y});
    AddLayout<platform::ui::VerticalLayoutGroup>(column);
    page.AddComponent<cards::CheckChildren>()._layoutObject = column;
    return page;
}

// As wide as the card pages, so that it lines up with them when it is placed in the same list.
GameObject& DisclaimerTemplate(World& world) {
    GameObject& block = world.CreateObject("Disclaimer", &world.templates());
    block.rectTransform()->SetSizeDelta({1040, 90});
    CreateText(world, "Text", block,
               "Google is not a sponsor, nor is it involved in any Tarrowin promotions, competitions or "
               "prizes. Age 18+",
               28, {0.5f, 0.5f}, {1040, 90});
    return block;
}

// A notice of the notice area: hidden until entered.
platform::State& CreateNotice(World& world, const char* name, GameObject& area, std::string message) {
    // Both notices fill the same area and put their message at the same height, so only one may be
    // active at a time. The area's StateMachine is there to switch between them.
    GameObject& notice = CreateFullScreen(world, name, area);
    notice.SetActive(false);
    CreateText(world, "Message", notice, std::move(message), 52, {0.5f, 0.7f}, {960, 200});
    return notice.AddComponent<platform::State>();
}

}  // namespace

cards::SlotMenuController& BuildLobby(World& world, GameObject& menu, app::ValueAssets& values,
                                      std::shared_ptr<cards::CardDefinitions> definitions,
                                      platform::PreferenceStore& preferences) {
    GameObject& countdown = CreatePlaced(world, "Countdown", menu, {0.5f, 0.88f}, {1040, 90});
    auto& timer = countdown.AddComponent<cards::Timer>();
    timer.textBefore = CreateText(world, "TextBefore", countdown, "", 44, {0.3f, 0.5f}, {500, 90});
    timer.timeLeft = CreateText(world, "TimeLeft", countdown, "", 52, {0.72f, 0.5f}, {400, 90});

    GameObject& slotsScreen = CreateFullScreen(world, "SlotsScreen", menu);
    GameObject& pages = CreatePlaced(world, "Pages", slotsScreen, {0.5f, 0.84f}, {1040, 1560});
    // With the pivot on the top edge, the list hangs down from 0.84 of the screen height instead
    // of being centred on that point.
    pages.rectTransform()->SetPivot({0.5f, 1});
    auto& pageList = AddLayout<platform::ui::VerticalLayoutGroup>(pages);
    // Replaces the MiddleCenter that AddLayout sets. A short list then starts under the countdown
    // and does not float in the middle of the holder.
    pageList.childAlignment = platform::ui::TextAnchor::UpperCenter;

    GameObject& noMore = CreateFullScreen(world, "NoMore", menu);
    noMore.SetActive(false);
    GameObject& noticeArea = CreateFullScreen(world, "NoticeArea", noMore);
    noticeArea.AddComponent<platform::StateMachine>();
    platform::State& noMoreCards = CreateNotice(world, "NoMoreCards", noticeArea,
                                                "You have played every card for today. Come back later!");
    platform::State& extraCards = CreateNotice(world, "ExtraCards", noticeArea, "Out of cards?");
    // UnlockExtraSlotsText sits on the text's own object and is given no reference, unlike
    // UnlocksRemaining below, which gets its text through a field.
    CreateText(world, "UnlockText", extraCards.gameObject(), "", 52, {0.5f, 0.55f}, {960, 120})
        .gameObject()
        .AddComponent<cards::UnlockExtraSlotsText>();
    cards::UnlocksRemaining& unlocks =
        CreatePlaced(world, "Unlocks", extraCards.gameObject(), {0.5f, 0.47f}, {600, 80})
            .AddComponent<cards::UnlocksRemaining>();
    unlocks.NoOfUnlocks = CreateText(world, "Text", unlocks.gameObject(), "", 40, {0.5f, 0.5f}, {600, 80});
    platform::ui::Button& watch = CreateButton(world, "WatchAdButton", extraCards.gameObject(), "Watch an ad",
                                               {0.5f, 0.35f}, {600, 140});

    // Created after the other parts of the menu so that it covers them. It must start inactive, or
    // the lobby would not react to touches at all.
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
    lobby.normalCardButton = CardButtonTemplate(world, "Card", kNormalCardSize, 40);
    lobby.hugeCardButton = CardButtonTemplate(world, "Huge Card", kHugeCardSize, 72);
    lobby.threeCardPage = ThreeCardPageTemplate(world);
    lobby.oneBigPage = OneBigPageTemplate(world);
    lobby._disclaimer = DisclaimerTemplate(world);
    lobby.slotsContainersHolder = pages;
    lobby.slotsScreen = slotsScreen;
    lobby.noMore = noMore;
    lobby.notification = noMoreCards;
    // Despite its name, this field takes a state: the extra-cards notice, the counterpart of the
    // one in `notification`.
    lobby.refreshText = extraCards;
    lobby.clickBlock = clickBlock;
    // Kept as a plain pointer, so the store has to outlive the lobby.
    lobby.preferences = &preferences;
    // The listener checks its Ref before calling, so a click that outlasts the controller is
    // ignored.
    watch.onClick.AddListener(lobby, [target = platform::Ref<cards::SlotMenuController>(lobby)] {
        if (target) {
            target->AdWatchedForCardRefresh();
        }
    });
    return lobby;
}

// Unlike BuildGameplayScreen, this does not register the screen with the machine, which is used
// only for the way back. The caller decides what leads here through the returned state.
platform::State& BuildCardPlayScreen(World& world, GameObject& screens, app::UiStateMachine& machine) {
    platform::State& screen = CreateScreenState(world, "Gameplay", screens, "Card play");
    GameObject& object = screen.gameObject();
    CreateText(world, "Message", object, "The reels of this card are on their way.", 48, {0.5f, 0.6f},
               {960, 200});
    platform::ui::Button& back = CreateButton(world, "BackButton", object, "Back", {0.5f, 0.3f}, {600, 140});
    back.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine)] {
        if (target) {
            target->GoBack();
        }
    });
    return screen;
}

}  // namespace scenes
