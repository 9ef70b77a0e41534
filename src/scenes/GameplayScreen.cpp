#include "scenes/GameplayScreen.h"

#include <string>

#include "app/animation/AnimationSequence.h"
#include "app/navigation/StateTransition.h"
#include "cards/ColorController.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RoundedRect.h"
#include "scenes/CardPlayLook.h"
#include "scenes/Reels.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;
using platform::World;

// The reels sit side by side with a thin gap, in a recessed window they fill; the reels' group is
// shown larger than the rows' own size.
constexpr float kReelGap = 12;
constexpr float kReelSpacing = reel::kWidth + kReelGap;
constexpr float kWindowPadding = 14;
constexpr float kReelScale = 1.5f;
constexpr platform::Vector2 kReelWindow{reel::kWidth * 3 + kReelGap * 2 + kWindowPadding * 2,
                                        reel::kWindowHeight + kWindowPadding * 2};
constexpr float kMachineRim = 36;
constexpr float kPopupInSeconds = 0.2f;
constexpr float kPopupOutSeconds = 0.25f;
// Half of a press: the button takes 0.08 s to shrink and another 0.08 s to grow back.
constexpr float kSpinPressSeconds = 0.08f;

// Use AddImage directly for a layer that has to catch touches, as the root of the win pop-up does.
platform::ui::Image& AddPicture(GameObject& object, platform::Color color, std::string sprite = {}) {
    platform::ui::Image& image = AddImage(object, color, std::move(sprite));
    // Artwork leaves touches to the buttons on it.
    image.raycastTarget = false;
    return image;
}

// Only describes a tween; it does nothing until it is part of a sequence. The callers keep the z
// scale at 1, since the pictures are flat.
app::TweenData ScaleTween(GameObject& target, Vector3 from, Vector3 to, float seconds, float delay = 0) {
    app::TweenData tween;
    tween.Target = target;
    tween.TweenType = app::TweenType::Scale;
    tween.StartingScale = from;
    tween.EndScale = to;
    tween.Duration = seconds;
    tween.Delay = delay;
    return tween;
}

// Puts all the tweens into a single step, so their order comes from their delays and not from
// their place in the list. Each call adds another component, which lets one object carry several
// sequences, such as the opening and closing ones of the pop-up panel.
app::AnimationSequence& AddSequence(GameObject& object, std::vector<app::TweenData> tweens) {
    auto& sequence = object.AddComponent<app::AnimationSequence>();
    app::Step step;
    step.TweenData = std::move(tweens);
    sequence._steps.push_back(std::move(step));
    return sequence;
}

// The two symbols every card's reels carry besides its own.
std::vector<cards::RowInformation> GenericSymbols() {
    // Designated initialisers must follow the field order of RowInformation, so reordering that
    // struct stops these lines from compiling.
    return {
        {.rowImage = "icn_rollergeneric-bar", .type = cards::PrizeType::tokens, .amount = 1},
        {.rowImage = "icn_rollergeneric-bell", .type = cards::PrizeType::tokens, .amount = 3},
    };
}

// What the screen builder needs to wire the pop-up into the controller. The pointers own nothing,
// and BuildWinPopup fills every one of them before it returns.
struct WinPopup {
    GameObject* root = nullptr;
    platform::ui::Image* picture = nullptr;
    platform::ui::Text* amount = nullptr;
    platform::ui::Button* bank = nullptr;
    platform::ui::Button* quickClose = nullptr;
    // The closing sequence only; the opening one plays by itself and is not handed out.
    app::AnimationSequence* finish = nullptr;
};

WinPopup BuildWinPopup(World& world, GameObject& screen) {
    WinPopup popup;
    GameObject& root = CreateFullScreen(world, "WinPopup", screen);
    // The dim layer takes every touch meant for the screen under it.
    AddImage(root, theme::kDim);
    // Between the jackpot row and the Spin button, clear of both.
    GameObject& panel = CreatePanel(world, "Panel", root, {0.5f, 0.49f}, {780, 0});
    CreateText(world, "Title", panel, "You won!", theme::kTitleSize, {0.5f, 0.5f}, {680, 100}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    popup.picture = &AddPicture(CreatePlaced(world, "Picture", panel, {0.5f, 0.5f}, {260, 260}),
                                platform::Color::White());
    popup.amount = &CreateText(world, "Amount", panel, "", 96, {0.5f, 0.5f}, {680, 110});
    popup.amount->fontStyle = platform::ui::Text::FontStyle::Bold;
    popup.bank = &CreateButton(world, "BankButton", panel, "Bank", {0.5f, 0.5f}, {520, theme::kButtonHeight});
    StackInPanel(panel);
    // It shows while a token win closes by itself, where the Bank button shows for a money win;
    // pressing it changes nothing.
    popup.quickClose = &CreateButton(world, "QuickCloseButton", panel, "Collecting...", {0.5f, 0.5f},
                                     {520, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    platform::RectTransform& bankPlace = *popup.bank->gameObject().rectTransform();
    platform::RectTransform& closePlace = *popup.quickClose->gameObject().rectTransform();
    closePlace.SetAnchors(bankPlace.anchorMin(), bankPlace.anchorMax());
    closePlace.SetPivot(bankPlace.pivot());
    closePlace.SetAnchoredPosition(bankPlace.anchoredPosition());

    // Pops in whenever it is shown and shrinks away when card play closes it.
    AddSequence(panel, {ScaleTween(panel, {0.5f, 0.5f, 1}, {1, 1, 1}, kPopupInSeconds)})._playOnEnable = true;
    popup.finish = &AddSequence(panel, {ScaleTween(panel, {1, 1, 1}, {0, 0, 1}, kPopupOutSeconds)});
    root.SetActive(false);
    popup.root = &root;
    return popup;
}

}  // namespace

GameplayScreen BuildGameplayScreen(World& world, GameObject& screens, app::UiStateMachine& machine,
                                   app::ValueAssets& values) {
    platform::State& state = CreateScreenState(world, "Gameplay", screens, "");
    GameObject& screen = state.gameObject();
    screen.AddComponent<app::StateTransition>()._targets = {screen};
    machine._gameplayScreen = screen;

    auto& play = screen.AddComponent<cards::GameplayController>();
    play.machine = machine;
    play.BG = AddPicture(CreateFullScreen(world, "Background", screen), platform::Color::White());
    play.title =
        AddPicture(CreatePlaced(world, "Logo", screen, {0.5f, 0.86f}, {760, 200}), platform::Color::White());

    GameObject& jackpot = CreatePlaced(world, "Jackpot", screen, {0.5f, 0.76f}, {900, 150});
    auto& jackpotPlate = jackpot.AddComponent<platform::ui::RoundedRect>();
    jackpotPlate.color = platform::Color(0, 0, 0, 0.35f);
    jackpotPlate.cornerRadius = 75;
    jackpotPlate.borderWidth = 3;
    jackpotPlate.raycastTarget = false;
    auto& look = screen.AddComponent<CardPlayLook>();
    look.jackpotPlate = jackpotPlate;
    play.winImage = AddPicture(CreatePlaced(world, "Symbol", jackpot, {0.12f, 0.5f}, {150, 150}),
                               platform::Color::White());
    // One weight for the whole line: the currency sign is set apart as bold, and the rest is bold too.
    play.jackpotText = CreateText(world, "Prize", jackpot, "", theme::kHeadingSize, {0.6f, 0.5f}, {680, 130});
    play.jackpotText->fontStyle = platform::ui::Text::FontStyle::Bold;

    auto& colors = screen.AddComponent<cards::ColorController>();
    const platform::Vector2 machineSize =
        kReelWindow * kReelScale + platform::Vector2{kMachineRim, kMachineRim} * 2;
    GameObject& shadow = CreatePlaced(world, "MachineShadow", screen, {0.5f, 0.56f}, machineSize);
    // Only the shadow shows: the machine's own picture lies on it.
    auto& shadowLook = AddPanelLook(shadow, platform::Color(0, 0, 0, 0));
    shadowLook.borderWidth = 0;
    shadowLook.cornerRadius = machineSize.y * 0.07f;
    shadowLook.raycastTarget = false;
    GameObject& frame = CreatePlaced(world, "Machine", screen, {0.5f, 0.56f}, machineSize);
    colors.slotMachineParts.push_back(AddPicture(frame, platform::Color::White(), "machine_frame"));
    GameObject& reels =
        CreatePlaced(world, "Reels", frame, {0.5f, 0.5f}, {kReelSpacing * 3, reel::kWindowHeight});
    reels.rectTransform()->SetLocalScale({kReelScale, kReelScale, 1});
    // The window the reels turn in, set into the machine.
    GameObject& window = CreatePlaced(world, "Window", reels, {0.5f, 0.5f}, kReelWindow);
    auto& recess = window.AddComponent<platform::ui::RoundedRect>();
    recess.color = platform::Color::FromBytes(16, 10, 36);
    recess.cornerRadius = 20;
    recess.borderWidth = 4;
    recess.borderColor = platform::Color(0, 0, 0, 0.5f);
    recess.raycastTarget = false;
    for (int index = 0; index < 3; ++index) {
        Reel reel = BuildReel(world, reels, "Reel" + std::to_string(index),
                              {kReelSpacing * static_cast<float>(index - 1), 0});
        // A light drum, darker towards its bottom edge.
        auto& drum = reel.window->AddComponent<platform::ui::RoundedRect>();
        drum.color = platform::Color::FromBytes(250, 248, 255);
        drum.cornerRadius = 10;
        drum.sheen = 0.3f;
        drum.raycastTarget = false;
        // Only the row on the payline shows; the rest of the strip turns out of sight.
        reel.window->AddComponent<platform::ui::RectMask2D>();
        play.slots.push_back(*reel.payline);
    }
    play.colorController = colors;

    play.spinAmountText =
        CreateText(world, "SpinsLeft", screen, "", theme::kHeadingSize, {0.5f, 0.405f}, {600, 90});
    play.spinAmountText->fontStyle = platform::ui::Text::FontStyle::Bold;
    play.bottomText = CreateText(world, "Status", screen, "", theme::kLabelSize, {0.5f, 0.35f}, {900, 90});

    // One shape, three rims: a bezel in the card's colour, the stand in the card's second colour, and
    // the button.
    GameObject& bezel = CreatePlaced(world, "SpinBezel", screen, {0.5f, 0.2f}, {496, 232});
    platform::ui::RoundedRect& bezelLook = AddPanelLook(bezel);
    bezelLook.cornerRadius = 116;
    bezelLook.raycastTarget = false;
    look.spinBezel = bezelLook;
    GameObject& stand = CreatePlaced(world, "SpinStand", screen, {0.5f, 0.2f}, {444, 180});
    colors.spinBtnStand = AddPicture(stand, platform::Color::White(), "bar_spin_stand");
    platform::ui::Button& spin = CreateButton(world, "SpinButton", stand, "Spin", {0.5f, 0.5f}, {416, 152});
    spin.gameObject().GetComponentInChildren<platform::ui::Text>(true)->fontSize = theme::kHeadingSize;
    GameObject& spinObject = spin.gameObject();
    AddSequence(spinObject,
                {ScaleTween(spinObject, {1, 1, 1}, {0.9f, 0.9f, 1}, kSpinPressSeconds),
                 ScaleTween(spinObject, {0.9f, 0.9f, 1}, {1, 1, 1}, kSpinPressSeconds, kSpinPressSeconds)});
    play.spinBtn = spin;

    WinPopup popup = BuildWinPopup(world, screen);
    play.got3PopUp = *popup.root;
    play.got3PopupImage = *popup.picture;
    play.got3PopupText = *popup.amount;
    play.got3PopupFinishAnimation = *popup.finish;
    play.BankButton = popup.bank->gameObject();
    play.QuickCloseButton = popup.quickClose->gameObject();

    play.currencyRow = {.rowImage = "symbol_money", .type = cards::PrizeType::money, .amount = 0};
    play.bigToken = "token_big";
    play.genericRows = GenericSymbols();
    play.SeenHowToPay = values.seenHowToPay();

    platform::Ref<cards::GameplayController> controller(play);
    spin.onClick.AddListener(play, [controller] {
        if (controller) {
            controller->Spin();
        }
    });
    popup.bank->onClick.AddListener(play, [controller] {
        if (controller) {
            controller->CallClosePopUp();
        }
    });
    return {&state, &play};
}

}  // namespace scenes
