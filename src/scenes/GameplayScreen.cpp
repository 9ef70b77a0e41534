/*
 * Builds the card play screen piece by piece and wires the pieces into one GameplayController,
 * returned together with the screen's state. Small helpers make pictures, scale animations and the
 * win pop-up, and the builder calls them from the background upwards, leaving the pop-up for last.
 * The controller receives its parts, symbols and stored values first; the button listeners that
 * call back into it are attached at the end.
 */
#include "scenes/GameplayScreen.h"

#include <string>

#include "app/animation/AnimationSequence.h"
#include "app/navigation/StateTransition.h"
#include "cards/ColorController.h"
#include "platform/ui/RectMask2D.h"
#include "scenes/Reels.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;
using platform::World;

// Distance between the centres of neighbouring reels. Three reels sit at -200, 0 and 200, in a
// holder 3 * 200 = 600 wide.
constexpr float kReelSpacing = 200;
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
    AddImage(root, platform::Color(0, 0, 0, 0.7f));
    GameObject& panel = CreatePlaced(world, "Panel", root, {0.5f, 0.5f}, {820, 900});
    AddPicture(panel, kPanelColor);
    CreateText(world, "Title", panel, "You won!", 80, {0.5f, 0.88f}, {760, 140});
    popup.picture = &AddPicture(CreatePlaced(world, "Picture", panel, {0.5f, 0.6f}, {360, 360}),
                                platform::Color::White());
    popup.amount = &CreateText(world, "Amount", panel, "", 96, {0.5f, 0.33f}, {760, 140});
    // This button and the quick-close one share the same position and size, so they are meant to
    // be shown one at a time.
    popup.bank = &CreateButton(world, "BankButton", panel, "Bank", {0.5f, 0.13f}, {520, 140});
    // It shows while a token win closes by itself; pressing it changes nothing.
    popup.quickClose =
        &CreateButton(world, "QuickCloseButton", panel, "Collecting...", {0.5f, 0.13f}, {520, 140});

    // Pops in whenever it is shown and shrinks away when card play closes it.
    AddSequence(panel, {ScaleTween(panel, {0.5f, 0.5f, 1}, {1, 1, 1}, kPopupInSeconds)})._playOnEnable = true;
    // Unlike the opening sequence, this one is not set to play on enable. It leaves the panel at
    // scale 0, and the opening tween sets out from an explicit 0.5, so the next showing does not
    // start from nothing.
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

    GameObject& jackpot = CreatePlaced(world, "Jackpot", screen, {0.5f, 0.76f}, {900, 130});
    play.winImage = AddPicture(CreatePlaced(world, "Symbol", jackpot, {0.15f, 0.5f}, {120, 120}),
                               platform::Color::White());
    play.jackpotText = CreateText(world, "Prize", jackpot, "", 60, {0.6f, 0.5f}, {700, 130});

    auto& colors = screen.AddComponent<cards::ColorController>();
    GameObject& frame = CreatePlaced(world, "Machine", screen, {0.5f, 0.56f}, {760, 340});
    colors.slotMachineParts.push_back(AddPicture(frame, platform::Color::White(), "machine_frame"));
    GameObject& reels = CreatePlaced(world, "Reels", frame, {0.5f, 0.5f}, {3 * kReelSpacing, 150});
    // Subtracting 1 centres the row on the holder: index 0 gives -200, 1 gives 0 and 2 gives 200.
    // The slots are therefore stored from left to right.
    for (int index = 0; index < 3; ++index) {
        Reel reel = BuildReel(world, reels, "Reel" + std::to_string(index),
                              {kReelSpacing * static_cast<float>(index - 1), 0});
        AddPicture(*reel.window, kBackgroundColor);
        // Only the row on the payline shows; the rest of the strip turns out of sight.
        reel.window->AddComponent<platform::ui::RectMask2D>();
        play.slots.push_back(*reel.payline);
    }
    play.colorController = colors;

    play.spinAmountText = CreateText(world, "SpinsLeft", screen, "", 64, {0.5f, 0.43f}, {600, 100});
    play.bottomText = CreateText(world, "Status", screen, "", 56, {0.5f, 0.37f}, {900, 100});

    GameObject& stand = CreatePlaced(world, "SpinStand", screen, {0.5f, 0.2f}, {480, 240});
    colors.spinBtnStand = AddPicture(stand, platform::Color::White(), "frame_spin_stand");
    platform::ui::Button& spin = CreateButton(world, "SpinButton", stand, "Spin", {0.5f, 0.5f}, {400, 170});
    GameObject& spinObject = spin.gameObject();
    // The second tween waits exactly as long as the first one lasts: down to 0.9 until 0.08 s,
    // back to 1 by 0.16 s. Without that delay both would set the scale at the same time.
    AddSequence(spinObject,
                {ScaleTween(spinObject, {1, 1, 1}, {0.9f, 0.9f, 1}, kSpinPressSeconds),
                 ScaleTween(spinObject, {0.9f, 0.9f, 1}, {1, 1, 1}, kSpinPressSeconds, kSpinPressSeconds)});
    play.spinBtn = spin;

    // Created after everything else on the screen so that it lies over it.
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

    // The listeners hold a Ref and test it on each click, so a press that arrives after the
    // controller is gone does nothing.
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
