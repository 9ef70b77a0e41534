/*
 * Builds the chest calendar's screens in code and wires them to the components that run them. The
 * launch button goes into the lobby menu; the notice, the calendar and the final prize go under
 * one layer with a state machine, while the reward, warning and error pop-ups hang from the
 * calendar as plain objects. The helpers at the top build the repeated parts, and BuildBingoChests
 * stores the results in the fields of OpenPromoButton, ChestPopup, ChestClaim and
 * BingoChestController. A tap is forwarded to a method of its target, so the behaviour lies in
 * those components.
 */
#include "scenes/BingoChestScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/StateMachine.h"
#include "promotions/BarSegment.h"
#include "promotions/ChestButton.h"
#include "promotions/ChestClaim.h"
#include "promotions/ChestPopup.h"
#include "promotions/OpenPromoButton.h"
#include "promotions/ProgressBar.h"
#include "promotions/RewardPopup.h"
#include "promotions/SetTextByChestReward.h"
#include "promotions/WinningIconPanel.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Doors, bar segments and item icons are all counted by this, and both picture lists hold nine
// names to match. Icons reads kWinningSprites at every index below it, so a larger count needs a
// longer list; the door grid also assumes rows of three.
constexpr int kDoors = 9;
// Leaves 44 units between neighbouring doors at a step of 264.
constexpr float kDoorSize = 220;
// Door centres, a door and a finger's gap apart.
constexpr float kDoorStep = 264;
constexpr Vector2 kWideButton{600, theme::kButtonHeight};
constexpr const char* kLockedChest = "lock_chest";
constexpr const char* kUnlockedChest = "chest_gold";
constexpr const char* kTokenSprite = "coin_gold";
constexpr const char* kCoveredPrize = "gift_purple";
// The item icons of a cycle, one per door, and the images of empty doors.
const std::vector<std::string> kWinningSprites = {"symbol_cherry", "symbol_lemon", "symbol_seven",
                                                  "symbol_bell",   "symbol_bar",   "symbol_star",
                                                  "symbol_clover", "symbol_heart", "symbol_diamond"};
const std::vector<std::string> kLosingSprites = {"box_empty_grey",  "box_empty_blue",  "box_empty_teal",
                                                 "box_empty_slate", "box_empty_navy",  "box_empty_plum",
                                                 "box_empty_stone", "box_empty_steel", "box_empty_ash"};

// A dimmed full screen with a panel in its middle, hidden until shown.
GameObject& Overlay(World& world, const char* name, GameObject& parent, Vector2 panelSize,
                    GameObject*& panel) {
    GameObject& screen = CreateFullScreen(world, name, parent);
    screen.SetActive(false);
    AddImage(screen, theme::kDim);
    // Hands the panel back through the caller's pointer, which is null until then. Content goes on
    // the panel, while the returned screen is what gets shown, hidden and given components.
    panel = &CreatePanel(world, "Panel", screen, {0.5f, 0.5f}, panelSize);
    return screen;
}

// For overlays that the state machine opens: the State sits on the screen itself, and both callers
// pass the object holding the machine as the parent.
platform::State& OverlayState(World& world, const char* name, GameObject& machine, Vector2 panelSize,
                              GameObject*& panel) {
    return Overlay(world, name, machine, panelSize, panel).AddComponent<platform::State>();
}

// Builds one door with its number badge and its hidden "Watch ad" pill, and gives the ChestButton
// references to these parts. Numbers run from 1 to 9, so the grid arithmetic takes 1 off first.
promotions::ChestButton& Door(World& world, GameObject& doors, int number) {
    const int row = (number - 1) / 3;
    const int column = (number - 1) % 3;
    GameObject& object = CreatePlaced(world, ("Door" + std::to_string(number)).c_str(), doors, {0.5f, 0.5f},
                                      {kDoorSize, kDoorSize});
    // Door 1 has row 0 and column 0 and lands at (-264, 264), the top left; door 6 has row 1 and
    // column 2 and lands at (264, 0). The row is subtracted from 1 because y grows upwards.
    object.rectTransform()->SetAnchoredPosition({(column - 1) * kDoorStep, (1 - row) * kDoorStep});
    platform::ui::Image& face = AddImage(object, platform::Color::White(), kLockedChest);
    auto& button = object.AddComponent<platform::ui::Button>();
    // An opened door shows what it held in full colour, not greyed as a button that is off.
    button.transition = platform::ui::Selectable::Transition::None;
    auto& door = object.AddComponent<promotions::ChestButton>();
    door.LockedChest = kLockedChest;
    door.UnlockedChest = kUnlockedChest;
    door.Icon = face;
    door.ButtonComponent = button;

    GameObject& badge = CreatePlaced(world, "NumberIcon", object, {0.18f, 0.82f}, {72, 72});
    auto& circle = badge.AddComponent<platform::ui::RoundedRect>();
    circle.color = theme::kAccent;
    // Half of the 72-unit side, which turns the square into a circle. A new badge size needs a new
    // radius; the pill below keeps the same rule with 24 for its height of 48.
    circle.cornerRadius = 36;
    // Badge and pill lie over the door, so neither takes taps that are meant for the door's
    // button.
    circle.raycastTarget = false;
    door.NumberText = Words(world, "Number", badge, std::to_string(number), theme::kLabelSize, {0.5f, 0.5f},
                            {64, 64}, theme::kOnAccent);
    door.NumberText->fontStyle = platform::ui::Text::FontStyle::Bold;
    door.NumberIcon = badge;

    GameObject& video = CreatePlaced(world, "WatchAdIcon", object, {0.5f, 0.14f}, {176, 48});
    auto& pill = video.AddComponent<platform::ui::RoundedRect>();
    pill.color = theme::kOnAccent;
    pill.cornerRadius = 24;
    pill.borderWidth = 3;
    pill.borderColor = theme::kAccent;
    pill.raycastTarget = false;
    Words(world, "Text", video, "Watch ad", theme::kSmallestReadableSize, {0.5f, 0.5f}, {160, 44});
    video.SetActive(false);
    door.watchAdIcon = video;
    return door;
}

// The bar: one segment per door, the first ones filled as items are found.
promotions::ProgressBar& Bar(World& world, GameObject& page) {
    GameObject& bar = CreatePlaced(world, "ProgressBar", page, {0.5f, 0.33f}, {960, 56});
    auto& track = bar.AddComponent<platform::ui::RoundedRect>();
    track.color = theme::kSurface;
    track.cornerRadius = 28;
    track.borderWidth = 3;
    track.borderColor = theme::kSurfaceBorder;
    auto& progress = bar.AddComponent<promotions::ProgressBar>();
    progress.barActiveColor = theme::kAccent;
    progress.barTextActiveColor = theme::kOnAccent;
    progress.amountsActiveColor = theme::kAccent;
    constexpr float kSegment = 96;
    constexpr float kStep = 102;
    for (int i = 0; i < kDoors; ++i) {
        GameObject& segment = CreatePlaced(world, ("Segment" + std::to_string(i + 1)).c_str(), bar,
                                           {0.5f, 0.5f}, {kSegment, 32});
        // Segment 1 sits at -408, segment 5 at 0 and segment 9 at 408. With 96-unit segments and a
        // step of 102 the gaps are 6, and the row spans 912 of the track's 960. Dividing by 2.0f
        // keeps the row centred for an even count too.
        segment.rectTransform()->SetAnchoredPosition({(i - (kDoors - 1) / 2.0f) * kStep, 0});
        platform::ui::Image& fill = AddImage(segment, theme::kSecondaryFill);
        fill.raycastTarget = false;
        auto& part = segment.AddComponent<promotions::BarSegment>();
        part.SegmentImages = {fill};
        // The list must run from left to right for the bar to fill from the left.
        progress.barSegments.emplace_back(part);
    }
    return progress;
}

// The reward tiers of the configuration, under the bar.
void Tiers(World& world, GameObject& page) {
    // The labels stand at 0.2, 0.5 and 0.8 of the page's width. The tier number is an index into
    // the configured rewards and starts at 0; a label without a matching tier stays empty, because
    // Apply returns before touching it.
    for (int tier = 0; tier < 3; ++tier) {
        platform::ui::Text& label =
            Words(world, ("Tier" + std::to_string(tier + 1)).c_str(), page, "", theme::kCaptionSize,
                  {0.2f + 0.3f * static_cast<float>(tier), 0.295f}, {300, 56}, theme::kTextMuted);
        // No reference to the label is kept: the component sits on the text's own object, finds
        // the text there and applies itself when enabled.
        auto& text = label.gameObject().AddComponent<promotions::SetTextByChestReward>();
        text._tierNumber = tier;
        text._displayRequiredNumber = true;
        text._displayReward = true;
        text._shortenedReward = true;
        // A tier of 3 items and 1500 tokens reads "3 found: +1.5k": {0} is the count and {1} the
        // reward, already turned into text.
        text._requiredNumberFormatString = "{0} found: +{1}";
    }
}

// Builds the row of item icons, with slot i showing winning sprite i. updateImages reads both
// lists by the same index, so they must stay equally long and in the order of kWinningSprites.
promotions::WinningIconPanel& Icons(World& world, GameObject& page) {
    GameObject& panel = CreatePlaced(world, "IconPanel", page, {0.5f, 0.235f}, {980, 120});
    AddPanelLook(panel).raycastTarget = false;
    auto& icons = panel.AddComponent<promotions::WinningIconPanel>();
    for (int i = 0; i < kDoors; ++i) {
        platform::ui::Image& slot = Picture(world, ("Icon" + std::to_string(i + 1)).c_str(), panel,
                                            {0.5f, 0.5f}, {88, 88}, kWinningSprites[static_cast<size_t>(i)]);
        // The slots run from -416 to 416 in steps of 104, which leaves 16 units between the
        // 88-unit pictures.
        slot.gameObject().rectTransform()->SetAnchoredPosition({(i - (kDoors - 1) / 2.0f) * 104, 0});
        // Not found yet: a shadow of the icon.
        slot.color = platform::Color(1, 1, 1, 0.18f);
        icons.itemImages.emplace_back(slot);
        // The found picture is the same sprite as the shadow, so finding an item changes only the
        // slot's colour, to full white.
        icons.itemFoundImages.push_back(kWinningSprites[static_cast<size_t>(i)]);
    }
    return icons;
}

}  // namespace

// The canvas receives the layer and the menu receives the launch button. The controller and
// ChestPopup keep the address of preferences, so it must outlive both. The returned controller is
// a component of the layer; the caller does not own it.
promotions::BingoChestController& BuildBingoChests(World& world, GameObject& canvas, GameObject& menu,
                                                   platform::PreferenceStore& preferences,
                                                   const std::filesystem::path& dataFolder) {
    GameObject& layer = CreateFullScreen(world, "BingoChests", canvas);
    // Machine and controller share the layer object, and the three screens that carry a State are
    // made as its children.
    auto& machine = layer.AddComponent<platform::StateMachine>();
    auto& controller = layer.AddComponent<promotions::BingoChestController>();
    controller.preferences = &preferences;
    controller.dataFolder = dataFolder;
    controller.tokenSprite = kTokenSprite;
    // The icon panel is built from the same list, so an index into it means the same picture for
    // the controller and for the panel.
    controller.WinningSprites = kWinningSprites;
    controller.LosingSprites = kLosingSprites;
    // Shared by the buttons that leave a state. Capturing the machine by reference is enough
    // because close is called only while this function runs; the click handler itself captures
    // nothing and receives its target from OnClick.
    auto close = [&machine](platform::ui::Button& button) {
        OnClick(button, machine, [](platform::StateMachine& layers) { layers.Exit(); });
    };

    // ---- the lobby's launch button, at the header's left end
    GameObject& launch = CreatePlaced(world, "BingoChestsButton", menu, {0.065f, 0.894f}, {100, 100});
    platform::ui::Image& face = AddImage(launch, platform::Color::White(), kUnlockedChest);
    auto& launchButton = launch.AddComponent<platform::ui::Button>();
    launchButton.targetGraphic = face;
    auto& opener = launch.AddComponent<promotions::OpenPromoButton>();
    opener.OpenButton = face;
    opener.EnabledButtonIcon = kUnlockedChest;
    opener.DisabledButtonIcon = kLockedChest;
    // Anchors outside the range 0 to 1 hang the badge over the button's edge: its centre is 30
    // units right of the 100-unit button and 5 below its bottom.
    GameObject& badge = CreatePlaced(world, "PlayMoreCards", launch, {1.3f, -0.05f}, {280, 40});
    auto& badgeLook = badge.AddComponent<platform::ui::RoundedRect>();
    badgeLook.color = theme::kOnAccent;
    badgeLook.cornerRadius = 20;
    badgeLook.borderWidth = 3;
    badgeLook.borderColor = theme::kAccent;
    badgeLook.raycastTarget = false;
    opener.PlayMoreCardsContainer = badge;
    opener.PlayMoreCardsText =
        Words(world, "Text", badge, "", theme::kSmallestReadableSize, {0.5f, 0.5f}, {264, 36});
    GameObject& dot = CreatePlaced(world, "NotificationIcon", launch, {0.9f, 0.9f}, {32, 32});
    auto& dotLook = dot.AddComponent<platform::ui::RoundedRect>();
    dotLook.color = theme::kError;
    dotLook.cornerRadius = 16;
    dotLook.raycastTarget = false;
    dot.SetActive(false);
    opener.NotificationIcon = dot;
    // The tap goes to the controller, while opener holds the button's pictures, badge and texts.
    OnClick(launchButton, controller,
            [](promotions::BingoChestController& chests) { chests.OpenMainPopup(); });
    controller.bingoChestsLaunchButton = launch;

    // ---- the play-more-cards notice
    GameObject* noticePanel = nullptr;
    platform::State& notice = OverlayState(world, "NotEnoughCards", layer, {920, 620}, noticePanel);
    Words(world, "Title", *noticePanel, "Bingo Chests", theme::kHeadingSize, {0.5f, 0.82f}, {800, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    // The notice is split between two holders: opener has the message text, and the controller has
    // the state that shows it.
    opener.NotEnoughCardsPopupText =
        Words(world, "Message", *noticePanel, "", theme::kLabelSize, {0.5f, 0.54f}, {800, 200});
    close(CreateButton(world, "OkButton", *noticePanel, "OK", {0.5f, 0.17f}, kWideButton));
    controller.NotEnoughCardsPopup = notice;

    // ---- the calendar
    GameObject& calendar = CreateFullScreen(world, "Calendar", layer);
    // Starts hidden as the overlays do, but is built by hand because it has an opaque page
    // background in place of the dimmed screen and its panel.
    calendar.SetActive(false);
    AddImage(calendar, theme::kBackground);
    platform::State& calendarState = calendar.AddComponent<platform::State>();
    auto& popup = calendar.AddComponent<promotions::ChestPopup>();
    popup.preferences = &preferences;
    popup._legacyTopTextString = "Open today's chest!";
    controller.MainPopup = calendarState;
    controller.chestPopup = popup;

    // The two pages share the calendar's space: Rules starts active and Main hidden, and Continue
    // asks ChestPopup to switch them.
    GameObject& rules = CreateFullScreen(world, "Rules", calendar);
    Words(world, "Title", rules, "Bingo Chests", theme::kTitleSize, {0.5f, 0.86f}, {960, 140}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    GameObject& rulesPanel = CreatePanel(world, "Panel", rules, {0.5f, 0.55f}, {960, 860});
    Words(world, "Text", rulesPanel,
          "Play cards every day to unlock the calendar. Each chest hides a prize: tokens, money or a "
          "winning icon. Collect icons to fill the bar, and complete the calendar for a final prize!",
          theme::kLabelSize, {0.5f, 0.55f}, {840, 700});
    OnClick(CreateButton(world, "ContinueButton", rules, "Continue", {0.5f, 0.2f}, kWideButton), popup,
            [](promotions::ChestPopup& screen) { screen.SwitchPopups(); });
    popup.RulesPopup = rules;

    GameObject& page = CreateFullScreen(world, "Main", calendar);
    page.SetActive(false);
    popup.MainPopup = page;
    Words(world, "Title", page, "Bingo Chests", theme::kTitleSize, {0.5f, 0.94f}, {960, 110}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    popup.TimerText =
        Words(world, "TimerText", page, "", theme::kBodySize, {0.27f, 0.885f}, {460, 70}, theme::kAccent);
    popup.DayText = Words(world, "DayText", page, "", theme::kLabelSize, {0.76f, 0.885f}, {400, 70});
    popup.DayText->fontStyle = platform::ui::Text::FontStyle::Bold;
    popup.DescriptionText =
        Words(world, "DescriptionText", page, "", theme::kLabelSize, {0.5f, 0.825f}, {960, 120});
    GameObject& watchAd = Words(world, "WatchAdText", page, "Or watch an ad to open another chest",
                                theme::kCaptionSize, {0.5f, 0.775f}, {960, 56}, theme::kTextMuted)
                              .gameObject();
    watchAd.SetActive(false);
    popup.watchAdText = watchAd;
    // Three steps a side make 792 units. The outer doors reach 374 from the centre, inside the 396
    // there are.
    GameObject& doors = CreatePlaced(world, "Doors", page, {0.5f, 0.56f}, {3 * kDoorStep, 3 * kDoorStep});
    // Counts from 1 because the number is drawn on the door, but fills a list that starts at 0:
    // door 1 is ChestButtons[0]. The doors must be added in this order.
    for (int number = 1; number <= kDoors; ++number) {
        popup.ChestButtons.emplace_back(Door(world, doors, number));
    }
    popup.progressBar = Bar(world, page);
    Tiers(world, page);
    popup.winningIconPanel = Icons(world, page);
    // Back exits the calendar's state as a whole; it does not return to the rules page.
    close(CreateButton(world, "BackButton", page, "Back", {0.5f, 0.15f}, kWideButton,
                       theme::ButtonKind::Secondary));

    // The reward, warning and error pop-ups are children of the calendar and are made after its
    // pages, so they lie over them and vanish with the calendar. They carry no State, so closing
    // one does not involve the machine and leaves the calendar open.
    GameObject* rewardPanel = nullptr;
    GameObject& reward = Overlay(world, "RewardPopup", calendar, {920, 820}, rewardPanel);
    // Sits on the overlay's root and not on the panel: BankOnClick hides its own object, and the
    // dimmed background has to go with it.
    auto& rewardPopup = reward.AddComponent<promotions::RewardPopup>();
    rewardPopup.Heading = Words(world, "Heading", *rewardPanel, "", theme::kHeadingSize, {0.5f, 0.85f},
                                {840, 100}, theme::kAccent);
    rewardPopup.Heading->fontStyle = platform::ui::Text::FontStyle::Bold;
    rewardPopup.RewardImage = Picture(world, "RewardImage", *rewardPanel, {0.5f, 0.58f}, {240, 240});
    rewardPopup.AmountText =
        Words(world, "Amount", *rewardPanel, "", theme::kHeadingSize, {0.5f, 0.34f}, {840, 100});
    rewardPopup.AmountText->fontStyle = platform::ui::Text::FontStyle::Bold;
    rewardPopup.TokenSprite = kTokenSprite;
    OnClick(CreateButton(world, "BankButton", *rewardPanel, "Bank", {0.5f, 0.13f}, kWideButton), rewardPopup,
            [](promotions::RewardPopup& shown) { shown.BankOnClick(); });
    popup.rewardPopup = rewardPopup;

    GameObject* warningPanel = nullptr;
    GameObject& warning = Overlay(world, "LastDayWarning", calendar, {920, 840}, warningPanel);
    Words(world, "Title", *warningPanel, "The final chest", theme::kHeadingSize, {0.5f, 0.86f}, {840, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    Words(world, "Message", *warningPanel, "This is the last chest of the calendar. Open it now?",
          theme::kLabelSize, {0.5f, 0.64f}, {800, 180});
    // Neither button touches the warning itself; both answers go to ChestPopup, which holds it as
    // lastDayWarningPopup.
    OnClick(CreateButton(world, "AcceptButton", *warningPanel, "Open it", {0.5f, 0.36f}, kWideButton), popup,
            [](promotions::ChestPopup& screen) { screen.WarningAcceptOnClick(); });
    OnClick(CreateButton(world, "DeclineButton", *warningPanel, "Not now", {0.5f, 0.14f}, kWideButton,
                         theme::ButtonKind::Secondary),
            popup, [](promotions::ChestPopup& screen) { screen.WarningDeclineOnClick(); });
    popup.lastDayWarningPopup = warning;

    // A door that could not be opened says so as the game's other pop-ups do: a message and OK.
    GameObject* errorPanel = nullptr;
    GameObject& error = Overlay(world, "ErrorPopup", calendar, {920, 560}, errorPanel);
    Words(world, "Message", *errorPanel, "That chest could not be opened. Please try again.",
          theme::kLabelSize, {0.5f, 0.64f}, {800, 200});
    // The target is the overlay object itself, so OK can hide it without a component of its own.
    OnClick(CreateButton(world, "OkButton", *errorPanel, "OK", {0.5f, 0.2f}, kWideButton), error,
            [](GameObject& shown) { shown.SetActive(false); });
    controller.errorPopup = error;

    // ---- the final prize
    GameObject* prizePanel = nullptr;
    platform::State& prize = OverlayState(world, "FinalPrize", layer, {960, 1180}, prizePanel);
    auto& claim = prize.gameObject().AddComponent<promotions::ChestClaim>();
    Words(world, "Title", *prizePanel, "Calendar complete!", theme::kHeadingSize, {0.5f, 0.9f}, {880, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    claim.descriptionText = Words(world, "Description", *prizePanel, "", theme::kBodySize, {0.5f, 0.8f},
                                  {880, 110}, theme::kTextMuted);
    claim.currentPopupDescriptionText = "You opened every chest of this calendar.";
    claim.previousPopupDescriptionText = "Your last calendar is complete.";
    // PrizesWon and NoPrizesWon share the panel's middle, and NoPrizesWon starts hidden. They must
    // not be active together, or their contents overlap.
    GameObject& won = CreatePlaced(world, "PrizesWon", *prizePanel, {0.5f, 0.5f}, {880, 520});
    claim.prizesWonElements = won;
    claim.ItemsFoundText = Words(world, "ItemsFound", won, "", theme::kLabelSize, {0.5f, 0.9f}, {840, 80});
    // The reveal button and the image handed over as revealImage are one object, so deactivating
    // it takes away the picture as well as the tap.
    GameObject& cover = CreatePlaced(world, "RevealButton", won, {0.5f, 0.5f}, {260, 260});
    platform::ui::Image& coverImage = AddImage(cover, platform::Color::White(), kCoveredPrize);
    auto& reveal = cover.AddComponent<platform::ui::Button>();
    reveal.targetGraphic = coverImage;
    claim.revealBtn = reveal;
    claim.revealImage = coverImage;
    claim.coveredPrizeSprite = kCoveredPrize;
    OnClick(reveal, claim, [](promotions::ChestClaim& shown) { shown.RevealFinalPrize(); });
    claim.tapToRevealText = Words(world, "TapToReveal", won, "Tap to reveal", theme::kBodySize, {0.5f, 0.1f},
                                  {840, 70}, theme::kTextMuted)
                                .gameObject();
    // Stands at the same spot as the "Tap to reveal" line and starts empty; the two would overlap
    // if both showed text at once.
    claim.AmountText =
        Words(world, "Amount", won, "", theme::kHeadingSize, {0.5f, 0.1f}, {840, 90}, theme::kAccent);
    claim.AmountText->fontStyle = platform::ui::Text::FontStyle::Bold;
    GameObject& none = CreatePlaced(world, "NoPrizesWon", *prizePanel, {0.5f, 0.5f}, {880, 400});
    Words(world, "Text", none, "No items this time. Better luck with the next calendar!", theme::kLabelSize,
          {0.5f, 0.5f}, {840, 200});
    none.SetActive(false);
    claim.noPrizesWonElements = none;
    platform::ui::Button& claimButton =
        CreateButton(world, "ClaimButton", *prizePanel, "CLAIM!", {0.5f, 0.1f}, kWideButton);
    claim.claimButton = claimButton.gameObject();
    // Relies on CreateButton naming its caption child "Label" and putting the Text on it, because
    // the result of FindChild is used at once. Renaming that child means changing this line too.
    claim.claimButtonText = claimButton.gameObject().FindChild("Label")->GetComponent<platform::ui::Text>();
    // Not wired through close: the tap goes to ClaimFinalPrize, and this screen gets no button
    // that exits the state directly.
    OnClick(claimButton, claim, [](promotions::ChestClaim& shown) { shown.ClaimFinalPrize(); });
    controller.ClaimPopup = prize;
    controller.chestClaim = claim;
    return controller;
}

}  // namespace scenes
