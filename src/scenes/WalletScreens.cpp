/*
 * Builds the balance bar with its coin flight, and the currency choice that can cover the whole
 * canvas. The two meet in the bar's currency icon: BuildWalletBar creates it without a picture and
 * returns it, and the caller passes it to BuildCurrencyChoice, whose component then keeps it up to
 * date. The bar has to be built first for that reason. Coins and currency buttons are made as
 * templates outside the canvas.
 */
#include "scenes/WalletScreens.h"

#include <string>

#include "app/values/FloatTextCounter.h"
#include "app/values/TextCounter.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ScreenParts.h"
#include "wallet/DestoryCurency.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Where flying coins land, measured from the canvas centre. On a height of 1920 the top edge is at
// 960 and the bar is 140 high, so its middle is at 960 - 70 = 890. A change to the bar's height
// needs a change here too.
constexpr Vector2 kTokenDisplay{-300, 890};
constexpr Vector2 kMoneyDisplay{300, 890};
constexpr Vector2 kCoinSize{80, 80};

// For pictures that are only looked at: they take no touches, so whatever lies behind them still
// gets them.
platform::ui::Image& AddPicture(GameObject& object, platform::Color color, std::string sprite = {}) {
    platform::ui::Image& image = AddImage(object, color, std::move(sprite));
    image.raycastTarget = false;
    return image;
}

// Hangs under the world's templates rather than the canvas. The DestoryCurency component is part
// of the template, so no coin has to be given it separately.
GameObject& CoinTemplate(World& world, const std::string& sprite) {
    GameObject& coin = world.CreateObject("Coin " + sprite, &world.templates());
    coin.rectTransform()->SetSizeDelta(kCoinSize);
    AddPicture(coin, platform::Color::White(), sprite);
    coin.AddComponent<wallet::DestoryCurency>();
    return coin;
}

// An object without a picture that only marks a place. The anchor is the parent's centre, so
// `position` is an offset from there.
GameObject& Marker(World& world, const char* name, GameObject& parent, Vector2 position) {
    GameObject& marker = CreatePlaced(world, name, parent, {0.5f, 0.5f}, kCoinSize);
    marker.rectTransform()->SetAnchoredPosition(position);
    return marker;
}

// Rounded by numbers that follow from the sizes: a radius of 64 is half the height of 128 and
// gives round ends, and 40 is half the 80 of the toggle's box and gives a circle. Change a size
// and its radius together.
GameObject& CurrencyButtonTemplate(World& world) {
    GameObject& button = world.CreateObject("CurrencyButton", &world.templates());
    button.rectTransform()->SetSizeDelta({760, 128});
    platform::ui::RoundedRect& look = AddPanelLook(button);
    look.cornerRadius = 64;
    look.shadow.blur = 0;
    button.AddComponent<platform::ui::Button>();

    GameObject& box = CreatePlaced(world, "Toggle", button, {0.11f, 0.5f}, {80, 80});
    // One currency is chosen: round boxes, and a tick badge on the chosen one.
    auto& ring = box.AddComponent<platform::ui::RoundedRect>();
    ring.color = platform::Color(1, 1, 1, 0.1f);
    ring.cornerRadius = 40;
    ring.borderWidth = theme::kBorderWidth;
    ring.borderColor = theme::kSecondaryBorder;
    // Neither the ring nor the tick takes touches, so a tap on them lands on the button as a
    // whole.
    ring.raycastTarget = false;
    auto& toggle = box.AddComponent<platform::ui::Toggle>();
    GameObject& check = CreatePlaced(world, "Checkmark", box, {0.5f, 0.5f}, {72, 72});
    toggle.graphic = AddPicture(check, platform::Color::White(), "checkmark");

    CreateText(world, "Label", button, "", theme::kLabelSize, {0.58f, 0.5f}, {520, 120}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    return button;
}

}  // namespace

WalletBar BuildWalletBar(World& world, GameObject& canvas, app::ValueAssets& values) {
    GameObject& bar = CreatePlaced(world, "WalletBar", canvas, {0.5f, 1}, {1080, 140});
    // With the pivot at its top edge the bar hangs down from the top of the canvas. A centred
    // pivot would leave its upper 70 units outside.
    bar.rectTransform()->SetPivot({0.5f, 1});
    auto& barLook = bar.AddComponent<platform::ui::RoundedRect>();
    barLook.color = kPanelColor;
    barLook.cornerRadius = 0;
    barLook.raycastTarget = false;
    barLook.shadow = {{0, -6}, 24, platform::Color(0, 0, 0, 0.45f)};

    AddPicture(CreatePlaced(world, "TokenIcon", bar, {0.08f, 0.5f}, {90, 90}), platform::Color::White(),
               "token");
    platform::ui::Text& tokens = CreateText(world, "Tokens", bar, "0", 52, {0.3f, 0.5f}, {340, 120});
    tokens.fontStyle = platform::ui::Text::FontStyle::Bold;
    tokens.gameObject().AddComponent<app::TextCounter>()._intToWatch = values.tokens();

    GameObject& currencyIcon = CreatePlaced(world, "CurrencyIcon", bar, {0.58f, 0.5f}, {90, 90});
    // No picture yet, as the currency may not have been chosen.
    platform::ui::Image& icon = AddPicture(currencyIcon, platform::Color::White());
    platform::ui::Text& money = CreateText(world, "Money", bar, "", 52, {0.8f, 0.5f}, {340, 120});
    money.fontStyle = platform::ui::Text::FontStyle::Bold;
    auto& moneyCounter = money.gameObject().AddComponent<app::FloatTextCounter>();
    moneyCounter._floatToWatch = values.money();
    moneyCounter.money = true;

    // Over the screens, and no target of touches itself.
    GameObject& flight = CreateFullScreen(world, "CoinFlight", canvas);
    auto& coins = flight.AddComponent<wallet::CurrencyAnimation>();
    coins.start = Marker(world, "Start", flight, {0, 0});
    coins.coinEnd = Marker(world, "TokenEnd", flight, kTokenDisplay);
    coins.moneyEnds = Marker(world, "MoneyEnd", flight, kMoneyDisplay);
    // One coin for each of the four currencies that BuildCurrencyChoice offers, and one for
    // tokens. A new currency has to be added to both lists.
    for (const char* sprite : {"coin_aud", "coin_usd", "coin_eur", "coin_gbp", "coin_token"}) {
        coins.coinTemplates.push_back(CoinTemplate(world, sprite));
    }
    return {&icon, &coins};
}

// The layer stays active and carries the chooser and the state machine; only the pop-up below it
// is hidden. The chooser is therefore on an active object even while there is nothing to see.
wallet::CurrencyConroller& BuildCurrencyChoice(World& world, GameObject& canvas,
                                               platform::ui::Image& currencyIcon) {
    GameObject& layer = CreateFullScreen(world, "CurrencyChoice", canvas);
    layer.AddComponent<platform::StateMachine>();

    GameObject& popup = CreateFullScreen(world, "CurrencyPopup", layer);
    popup.SetActive(false);
    AddImage(popup, kBackgroundColor);
    CreateText(world, "Title", popup, "Choose your currency", theme::kTitleSize, {0.5f, 0.8f}, {1000, 160})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", popup, "Your winnings are paid in it. You choose once.", theme::kBodySize,
               {0.5f, 0.72f}, {960, 100})
        .color = theme::kTextMuted;
    GameObject& choices = CreatePlaced(world, "Choices", popup, {0.5f, 0.48f}, {780, 640});
    auto& list = choices.AddComponent<platform::ui::VerticalLayoutGroup>();
    list.spacing = theme::kGap;
    list.childAlignment = platform::ui::TextAnchor::UpperCenter;
    // The list only positions the buttons and leaves them the template's 760 x 128. Four of them
    // with three gaps need 4 x 128 + 3 x 32 = 608 units, which fits the container's 640; a fifth
    // would not.
    list.childControlWidth = false;
    list.childControlHeight = false;
    list.childForceExpandWidth = false;
    list.childForceExpandHeight = false;
    platform::ui::Button& confirm =
        CreateButton(world, "ContinueButton", popup, "Continue", {0.5f, 0.2f}, {600, theme::kButtonHeight});

    auto& chooser = layer.AddComponent<wallet::CurrencyConroller>();
    chooser.continueBtn = confirm;
    chooser.currencyPopup = popup.AddComponent<platform::State>();
    chooser.currencyButtonsContainer = choices;
    chooser.currencyButtonTemplate = CurrencyButtonTemplate(world);
    chooser.inGameCurrencyImages = {currencyIcon};
    for (const char* code : {"USD", "GBP", "EUR", "AUD"}) {
        // Picture names use the code in small letters: "USD" becomes "usd", giving "currency_usd",
        // "symbol_usd" and "symbol_usd_glow". The shift is right for the capitals A to Z only, so
        // the codes above must hold nothing else.
        std::string lower = code;
        for (char& letter : lower) {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
        chooser.curencyImages.push_back({.name = code,
                                         .menuImages = "currency_" + lower,
                                         .normalImage = "symbol_" + lower,
                                         .glowingImage = "symbol_" + lower + "_glow"});
    }
    confirm.onClick.AddListener(chooser, [target = platform::Ref<wallet::CurrencyConroller>(chooser)] {
        if (target) {
            target->Chosen();
        }
    });
    return chooser;
}

}  // namespace scenes
