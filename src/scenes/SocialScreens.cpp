/*
 * Builds the achievements, free tokens, redeem, invite and referral reward screens and connects
 * their components. A button's click goes either to the state machine, to enter a screen or go
 * back, or to the component that does the work. The order matters: the free token tasks need the
 * achievements list, and the invite screen needs the redeem screen it leads to. The task manager,
 * the sharing script and the referral check sit on the shared `screens` object rather than on a
 * single screen. The caller gets raw pointers to the states and components.
 */
#include "scenes/SocialScreens.h"

#include <string>
#include <utility>

#include "app/ui/EventsOnEnable.h"
#include "app/ui/SetCanvasByButtonInteractable.h"
#include "app/ui/SetColorToButton.h"
#include "app/ui/ToggleGameobjects.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ColumnHeightFit.h"
#include "scenes/ScreenParts.h"
#include "scenes/SupportScreens.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Shared by the scrolling view, its sections, the achievement rows and the task rows, so they line
// up at both edges. The offsets inside the rows are fractions of this width.
constexpr float kListWidth = 960;
constexpr float kRowHeight = 220;

// Goes to whatever the machine holds as the previous screen, so a screen reached from several
// places needs no target of its own. The caller picks `y` to clear its own content.
void BackButton(World& world, GameObject& screen, app::UiStateMachine& machine, float y) {
    platform::ui::Button& back = CreateButton(world, "BackButton", screen, "Back", {0.5f, y},
                                              {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    OnClick(back, machine, [](app::UiStateMachine& target) { target.GoBack(); });
}

// The handler keeps a reference to the screen's object and tests it at each click, so a click does
// nothing once the reference is empty. The state must already be built when this is called.
void EnterOn(platform::ui::Button& button, app::UiStateMachine& machine, platform::State& state) {
    OnClick(button, machine,
            [screen = platform::Ref<GameObject>(state.gameObject())](app::UiStateMachine& target) {
                if (screen) {
                    target.ChangeState(screen.get());
                }
            });
}

// The layout only positions the children: it neither sizes nor stretches them, so each child must
// bring its own width and height. Both users start with a height of 0 and leave the rest to the
// ColumnHeightFit added at the end.
platform::ui::VerticalLayoutGroup& Column(GameObject& object) {
    auto& column = object.AddComponent<platform::ui::VerticalLayoutGroup>();
    column.spacing = theme::kGap;
    column.childAlignment = platform::ui::TextAnchor::UpperCenter;
    column.childControlWidth = false;
    column.childControlHeight = false;
    column.childForceExpandWidth = false;
    column.childForceExpandHeight = false;
    object.AddComponent<ColumnHeightFit>();
    return column;
}

// A template with an empty title. Because the section is itself a column, what is added to it
// later is placed under the title without positions of its own.
GameObject& SectionTemplate(World& world) {
    GameObject& section = world.CreateObject("Section", &world.templates());
    section.rectTransform()->SetSizeDelta({kListWidth, 0});
    Column(section);
    CreateText(world, "Title", section, "", theme::kLabelSize, {0.5f, 0.5f}, {kListWidth, 80}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    return section;
}

// Text on the left, one of three looks on the right. In a row 960 wide, the texts are centred at
// 0.36 and 600 wide, so they run from about 46 to 646; the right side is centred at 0.83 and 260
// wide, from about 667 to 927. Widening either one uses up the gap of about 21 between them.
promotions::AchievementItemUI& RowTemplate(World& world) {
    GameObject& row = world.CreateObject("Achievement", &world.templates());
    row.rectTransform()->SetSizeDelta({kListWidth, kRowHeight});
    AddPanelLook(row);
    auto& item = row.AddComponent<promotions::AchievementItemUI>();
    item._headerText = CreateText(world, "Header", row, "", theme::kBodySize, {0.36f, 0.7f}, {600, 70});
    item._headerText->fontStyle = platform::ui::Text::FontStyle::Bold;
    item._headerText->alignment = platform::ui::TextAnchor::MiddleLeft;
    item._descriptionText =
        CreateText(world, "Description", row, "", theme::kCaptionSize, {0.36f, 0.32f}, {600, 100});
    item._descriptionText->alignment = platform::ui::TextAnchor::MiddleLeft;
    item._descriptionText->color = theme::kTextMuted;
    const Vector2 side{0.83f, 0.5f};
    const Vector2 buttonSize{260, theme::kButtonHeight};
    // The three holders, incomplete, unclaimed and claimed, share one place and size, so switching
    // between them does not move anything in the row.
    GameObject& incomplete = CreatePlaced(world, "Incomplete", row, side, buttonSize);
    item._actionButton = CreateButton(world, "ActionButton", incomplete, "Open", {0.5f, 0.5f}, buttonSize,
                                      theme::ButtonKind::Secondary);
    // The label is looked up inside the button and used without a test, so this relies on
    // CreateButton giving the button a text.
    item._incompleteBtnText =
        *item._actionButton->gameObject().GetComponentInChildren<platform::ui::Text>(true);
    // Progress such as "2690/10000" is wider than "Open": the label shrinks to keep it on one line.
    item._incompleteBtnText->resizeTextForBestFit = true;
    item._incompleteBtnText->resizeTextMinSize = theme::kSmallestReadableSize;
    // The upper limit is the label's own size, so fitting can only shrink it: a short "Open" is
    // not blown up to fill the button.
    item._incompleteBtnText->resizeTextMaxSize = item._incompleteBtnText->fontSize;
    GameObject& unclaimed = CreatePlaced(world, "Unclaimed", row, side, buttonSize);
    item._claimButton = CreateButton(world, "ClaimButton", unclaimed, "Claim", {0.5f, 0.5f}, buttonSize);
    GameObject& claimed = CreatePlaced(world, "Claimed", row, side, buttonSize);
    CreateText(world, "Label", claimed, "Claimed", theme::kBodySize, {0.5f, 0.5f}, buttonSize).color =
        theme::kTextMuted;
    // All three holders are still active at this point, one over another. The item gets a
    // reference to each so that it can leave just the fitting one on.
    item._incomplete = incomplete;
    item._unclaimed = unclaimed;
    item._claimed = claimed;
    return item;
}

// The clipping view stays fixed on the screen while the column inside it moves. The back button is
// a child of the screen and not of the view, so it does not scroll away with the list.
promotions::AchievementsController& BuildAchievements(World& world, platform::State& state,
                                                      app::UiStateMachine& machine,
                                                      const SocialServices& services) {
    GameObject& screen = state.gameObject();
    GameObject& view = CreatePlaced(world, "List", screen, {0.5f, 0.5f}, {kListWidth, 1100});
    // Cuts off whatever part of the column reaches outside the 1100 high view; without it, a long
    // list would run over the title and the back button.
    view.AddComponent<platform::ui::RectMask2D>();
    // An alpha of 0 draws nothing, but it gives the view a graphic across its whole area,
    // including the gaps between the rows.
    view.AddComponent<platform::ui::RoundedRect>().color = platform::Color(0, 0, 0, 0);
    GameObject& content = CreatePlaced(world, "Sections", view, {0.5f, 1}, {kListWidth, 0});
    // Anchor and pivot are both at the top, so the column grows downwards only. With 2000 units of
    // rows, it starts at the view's top edge, shows the first 1100 and leaves 900 to scroll. With
    // a middle pivot, half of any growth would go up past the edge.
    content.rectTransform()->SetPivot({0.5f, 1});
    Column(content);
    auto& scrolling = view.AddComponent<platform::ui::ScrollRect>();
    scrolling.content = content;
    scrolling.horizontal = false;
    // Part of the column, so it scrolls along with the sections.
    platform::ui::Text& finePrint =
        CreateText(world, "FinePrint", content, "Rewards are paid in tokens once a task is complete.",
                   theme::kCaptionSize, {0.5f, 0.5f}, {kListWidth, 80});
    finePrint.color = theme::kTextMuted;
    BackButton(world, screen, machine, 0.14f);

    auto& list = screen.AddComponent<promotions::AchievementsController>();
    list.sectionTemplate = SectionTemplate(world);
    list.rowTemplate = RowTemplate(world);
    list._achievementsUIContainer = content;
    list._finePrint = finePrint.gameObject();
    // The list keeps this pointer after the function has returned, so the device services must
    // outlive the screen.
    list.deviceServices = &services.device;
    list.reachability = services.reachability;
    // The list changes as the player plays (progress, tasks completed), so every opening fetches it.
    screen.AddComponent<app::EventsOnEnable>().events.AddListener(
        list, [ref = platform::Ref<promotions::AchievementsController>(list)] {
            if (ref) {
                ref->GetAchievements();
            }
        });
    return list;
}

// Makes one row of the free tokens screen. `name` does double duty: it names the object and is
// also the achievement name stored in the component, so it must not be changed just to reword the
// row. The player sees `label`.
promotions::AchievementButon& TaskRow(World& world, GameObject& parent, const char* name, std::string label,
                                      std::string link, float y) {
    GameObject& row = CreatePlaced(world, name, parent, {0.5f, y}, {kListWidth, 180});
    AddPanelLook(row);
    CreateText(world, "Label", row, std::move(label), theme::kBodySize, {0.36f, 0.5f}, {600, 100}).alignment =
        platform::ui::TextAnchor::MiddleLeft;
    const Vector2 size{260, theme::kButtonHeight};
    platform::ui::Button& button =
        CreateButton(world, "TaskButton", row, "Go", {0.83f, 0.5f}, size, theme::ButtonKind::Secondary);
    // A task done for good (the rating) turns its button off; the label greys with it.
    if (platform::GameObject* caption = button.gameObject().FindChild("Label")) {
        caption->AddComponent<app::SetColorToButton>()._targetButton = button;
    }
    // A child of the button and just as large, so the mark lies over the button. Its text is
    // centred at 0.15 of the height, which puts the small "Done" near the bottom edge, below the
    // middle where "Go" stands.
    GameObject& done = CreatePlaced(world, "Done", button.gameObject(), {0.5f, 0.5f}, size);
    CreateText(world, "Label", done, "Done", theme::kCaptionSize, {0.5f, 0.15f}, {240, 40}).color =
        theme::kTextMuted;
    // An empty object: it gives the toggle something to switch on while the task is open, without
    // showing anything.
    GameObject& notDone = CreatePlaced(world, "NotDone", button.gameObject(), {0.5f, 0.5f}, {10, 10});
    auto& toggle = row.AddComponent<app::ToggleGameobjects>();
    toggle.onObject = done;
    toggle.offObject = notDone;
    auto& task = row.AddComponent<promotions::AchievementButon>();
    task.achivmentName = name;
    task.link = std::move(link);
    task.button = button;
    task.toggle = toggle;
    return task;
}

}  // namespace

// `services` is read only during the build, but the addresses of its device services and
// preferences are kept by the components, so both must live as long as the screens do.
SocialScreens BuildSocialScreens(World& world, GameObject& screens, app::UiStateMachine& machine,
                                 app::ValueAssets& values, const SocialServices& services) {
    SocialScreens built;
    platform::State& achievements = CreateScreenState(world, "Achievements", screens, "Achievements");
    built.achievements = &achievements;
    built.achievementsList = &BuildAchievements(world, achievements, machine, services);

    // ---- free tokens
    platform::State& freeTokens =
        CreateScreenState(world, "FreeTokens", screens, "Free tokens", "Small tasks that pay tokens once.");
    built.freeTokens = &freeTokens;
    GameObject& freeScreen = freeTokens.gameObject();
    // On the machine's object, which is always active: it must hear the init checks before the
    // screen is first shown.
    auto& tasks = screens.AddComponent<promotions::FreeTokenManager>();
    tasks.screen = freeScreen;
    // The reason the achievements are built first: the pointer is dereferenced here and must be
    // set by now.
    tasks._controller = *built.achievementsList;
    tasks.preferences = &services.preferences;
    tasks.deviceServices = &services.device;
    // The name is spelled exactly like the one given to the row below, and the two should be
    // changed together. The task starts out as not complete.
    tasks.userAchievements.Achievements = {{.achievementsName = "Visit Our Page", .IsComplete = false}};
    // The rows are 0.12 of the height apart. On a screen 1920 high that is about 230, which leaves
    // about 50 between rows of 180.
    auto& visit = TaskRow(world, freeScreen, "Visit Our Page", "Visit our page",
                          "https://tarrowin.example/community", 0.66f);
    auto& rate =
        TaskRow(world, freeScreen, promotions::FreeTokenManager::kRateUs, "Rate the game", "", 0.54f);
    auto& invite = TaskRow(world, freeScreen, promotions::FreeTokenManager::kInviteFriends,
                           "Redeem a friend's code", "", 0.42f);
    tasks.achievementButons = {visit, rate, invite};
    // The statuses are set each time the screen opens: a code redeemed or a rating given since.
    freeScreen.AddComponent<app::EventsOnEnable>().events.AddListener(
        tasks, [ref = platform::Ref<promotions::FreeTokenManager>(tasks)] {
            if (ref) {
                ref->SetUpScreen();
            }
        });
    // The handler is only passed the manager, so the row it concerns travels in the capture, as a
    // reference tested before use. The rating button works the same way but calls a different
    // method.
    OnClick(
        *visit.button, tasks,
        [task = platform::Ref<promotions::AchievementButon>(visit)](promotions::FreeTokenManager& target) {
            if (task) {
                target.LinkAchievements(*task);
            }
        });
    OnClick(*rate.button, tasks,
            [task = platform::Ref<promotions::AchievementButon>(rate)](promotions::FreeTokenManager& target) {
                if (task) {
                    target.RateAchievement(*task);
                }
            });
    BackButton(world, freeScreen, machine, 0.14f);
    built.freeTokenTasks = &tasks;

    // ---- the redeem screen
    platform::State& redeem = CreateScreenState(world, "RedeemCode", screens, "Redeem a code",
                                                "Type a friend's code to get tokens.");
    built.redeemCode = &redeem;
    GameObject& redeemScreen = redeem.gameObject();
    auto& useCode = redeemScreen.AddComponent<account::UseCode>();
    // Made before the input, so the input is drawn on top. At 900 by 140 against 880 by 120, a rim
    // of 10 stays visible on every side, and that rim is what shows the colour.
    GameObject& backgrounds =
        CreatePlaced(world, "InputBackgrounds", redeemScreen, {0.5f, 0.62f}, {900, 140});
    // The three looks differ only in colour and fill the same holder, so changing between them
    // leaves the outline where it is.
    auto background = [&](const char* name, platform::Color color) -> GameObject& {
        GameObject& look = CreateFullScreen(world, name, backgrounds);
        auto& box = look.AddComponent<platform::ui::RoundedRect>();
        box.color = color;
        box.cornerRadius = 28;
        return look;
    };
    useCode.blankInput = background("Blank", theme::kSecondaryBorder);
    useCode.redInput = background("Red", platform::Color::FromBytes(232, 96, 96));
    useCode.blueInput = background("Blue", theme::kAccent);
    useCode.inputCode =
        CreateTextInput(world, "CodeInput", redeemScreen, "Friend's code", {0.5f, 0.62f}, {880, 120});
    useCode.inputCode->characterLimit = 64;
    useCode.invalidReason =
        CreateText(world, "InvalidReason", redeemScreen, "", theme::kBodySize, {0.5f, 0.5f}, {900, 140});
    useCode.submitBtn = CreateButton(world, "SubmitButton", redeemScreen, "Redeem", {0.5f, 0.38f},
                                     {600, theme::kButtonHeight});
    // Nothing has been typed yet, so the button starts off.
    useCode.submitBtn->SetInteractable(false);
    // Faded until the code looks right; it still keeps taps from what lies under it.
    useCode.submitBtn->gameObject().AddComponent<platform::ui::CanvasGroup>();
    auto& submitLook = useCode.submitBtn->gameObject().AddComponent<app::SetCanvasByButtonInteractable>();
    submitLook._btn = *useCode.submitBtn;
    submitLook._blocksOnInactive = true;
    BackButton(world, redeemScreen, machine, 0.18f);
    // Made after the input, the buttons and the back button, so that once shown it covers them
    // all. It is a child of the redeem screen and cannot be seen apart from it.
    GameObject& valid = CreateFullScreen(world, "ValidPopup", redeemScreen);
    AddImage(valid, theme::kDim);
    GameObject& validPanel = CreatePanel(world, "Panel", valid, {0.5f, 0.5f}, {880, 0});
    CreateText(world, "Title", validPanel, "Code redeemed", theme::kHeadingSize, {0.5f, 0.5f}, {760, 100})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", validPanel, "Your tokens have been added to your wallet.", theme::kBodySize,
               {0.5f, 0.5f}, {760, 120})
        .color = theme::kTextMuted;
    platform::ui::Button& validOk =
        CreateButton(world, "OkButton", validPanel, "OK", {0.5f, 0.5f}, {500, theme::kButtonHeight});
    StackInPanel(validPanel);
    valid.SetActive(false);
    useCode.validPopup = valid;
    // The listener below runs on changes only, so the check is run once by hand for the empty
    // field. It comes after the looks, the reason text and the button have been handed over.
    useCode.ColourChecks("");
    useCode.inputCode->onValueChanged.AddListener(
        useCode, [ref = platform::Ref<account::UseCode>(useCode)](const std::string& text) {
            if (ref) {
                ref->ColourChecks(text);
            }
        });
    OnClick(*useCode.submitBtn, useCode, [](account::UseCode& target) { target.SubmitCode(); });
    // The pop-up is hidden before leaving. Its active flag would otherwise outlast the visit, and
    // the screen would open with the old success message the next time.
    OnClick(validOk, machine, [popup = platform::Ref<GameObject>(valid)](app::UiStateMachine& target) {
        if (popup) {
            popup->SetActive(false);
        }
        target.GoBack();
    });
    built.useCode = &useCode;

    // ---- the invite screen
    platform::State& inviteState =
        CreateScreenState(world, "Invite", screens, "Invite friends",
                          "Each friend who uses your code earns you 100,000 tokens.");
    built.invite = &inviteState;
    GameObject& inviteScreen = inviteState.gameObject();
    // This panel has a fixed height and its children are placed by hand, so it is not stacked. The
    // two buttons, 380 wide and centred at 0.27 and 0.73 of 960, run from about 69 to 449 and from
    // 511 to 891, leaving about 62 between them.
    GameObject& codePanel = CreatePanel(world, "CodePanel", inviteScreen, {0.5f, 0.6f}, {960, 420});
    CreateText(world, "Caption", codePanel, "Your code", theme::kCaptionSize, {0.5f, 0.82f}, {880, 60})
        .color = theme::kTextMuted;
    platform::ui::Text& code =
        CreateText(world, "Code", codePanel, "", theme::kBodySize, {0.5f, 0.62f}, {880, 80});
    // Lets a long code shrink from body size to caption size to fit its box of 880 by 80.
    code.resizeTextForBestFit = true;
    code.resizeTextMinSize = theme::kCaptionSize;
    code.resizeTextMaxSize = theme::kBodySize;
    platform::ui::Button& copy = CreateButton(world, "CopyButton", codePanel, "Copy", {0.27f, 0.25f},
                                              {380, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    platform::ui::Button& shareButton =
        CreateButton(world, "ShareButton", codePanel, "Share", {0.73f, 0.25f}, {380, theme::kButtonHeight});
    // Made last in the panel, so while it is active it covers the code and both the copy and share
    // buttons. The redeem button lies outside the panel and stays usable.
    GameObject& blocker = CreateFullScreen(world, "GuestBlocker", codePanel);
    AddPanelLook(blocker);
    CreateText(world, "Message", blocker, "Sign in with Facebook to invite friends.", theme::kBodySize,
               {0.5f, 0.5f}, {860, 200});
    platform::ui::Button& toRedeem = CreateButton(world, "RedeemEntryButton", inviteScreen, "I have a code",
                                                  {0.5f, 0.33f}, {600, theme::kButtonHeight});
    EnterOn(toRedeem, machine, redeem);
    BackButton(world, inviteScreen, machine, 0.18f);
    // Added after the back button, so its dimming covers the whole screen, including that button.
    // It starts hidden, and its own OK button hides it again without leaving the invite screen.
    GameObject& copied = CreateFullScreen(world, "CopiedPopup", inviteScreen);
    AddImage(copied, theme::kDim);
    GameObject& copiedPanel = CreatePanel(world, "Panel", copied, {0.5f, 0.5f}, {880, 0});
    CreateText(world, "Message", copiedPanel, "Your code is copied.", theme::kBodySize, {0.5f, 0.5f},
               {760, 100});
    platform::ui::Button& copiedOk =
        CreateButton(world, "OkButton", copiedPanel, "OK", {0.5f, 0.5f}, {500, theme::kButtonHeight});
    StackInPanel(copiedPanel);
    copied.SetActive(false);
    OnClick(copiedOk, copied, [](GameObject& popup) { popup.SetActive(false); });

    auto& referral = inviteScreen.AddComponent<account::Referral>();
    referral.button = toRedeem;
    referral.popup = copied;
    // The component is given the variable and not its present text, so the user id does not have
    // to be known while the screens are being built.
    referral._gameId = values.userId();
    referral.code = code;
    referral._guestBlocker = blocker;
    referral.deviceServices = &services.device;
    OnClick(copy, referral, [](account::Referral& target) { target.RefferalClicked(); });
    built.referral = &referral;

    auto& share = screens.AddComponent<account::ShareScript>();
    share.dataFolder = services.dataFolder;
    share.deviceServices = &services.device;
    share.storePageAddress =
        "https://tarrowin.example/download/android?id=" + services.device.PackageIdentifier();
    // The id is read at the moment of the click, so one that was set or changed after the build is
    // the one shared. If the variable is gone, an empty string is passed on.
    OnClick(shareButton, share,
            [gameId = platform::Ref<app::StringVar>(values.userId())](account::ShareScript& target) {
                target.ShareCode(gameId ? gameId->Value() : std::string());
            });
    built.share = &share;

    // ---- the reward pop-up for the player's own code
    platform::State& reward = CreateScreenState(world, "ReferralReward", screens, "");
    built.referralReward = &reward;
    GameObject& rewardScreen = reward.gameObject();
    AddImage(rewardScreen, theme::kDim);
    GameObject& rewardPanel = CreatePanel(world, "Panel", rewardScreen, {0.5f, 0.5f}, {880, 0});
    // Both texts start empty and are handed to the referral check below, which holds the only
    // references to them made here.
    platform::ui::Text& people =
        CreateText(world, "AmountOfPeople", rewardPanel, "", theme::kHeadingSize, {0.5f, 0.5f}, {760, 120});
    people.fontStyle = platform::ui::Text::FontStyle::Bold;
    platform::ui::Text& tokens =
        CreateText(world, "AmountOfTokens", rewardPanel, "", theme::kHeadingSize, {0.5f, 0.5f}, {760, 100});
    tokens.color = theme::kAccent;
    platform::ui::Button& rewardOk =
        CreateButton(world, "OkButton", rewardPanel, "OK", {0.5f, 0.5f}, {500, theme::kButtonHeight});
    StackInPanel(rewardPanel);
    // The pop-up is a state of its own, so closing it means going back in the machine and not
    // switching an object off.
    OnClick(rewardOk, machine, [](app::UiStateMachine& target) { target.GoBack(); });
    // Sits on the shared object and not on the reward screen, so it does not depend on that screen
    // being open. It holds the state to open and the two texts.
    auto& check = screens.AddComponent<account::NewReferralsCheck>();
    check._claimReferal = reward;
    check.amountOfTokens = tokens;
    check.amountOfPeople = people;
    built.referralsCheck = &check;
    return built;
}

}  // namespace scenes
