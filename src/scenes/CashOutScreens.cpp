/*
 * Builds the screens where a player turns money into a PayPal payout, or tokens into a cash
 * voucher or gift card, and wires their buttons. BuildCashOutScreens runs from top to bottom: each
 * block makes its objects, then fills the fields of the wallet component that serves them, so a
 * block that refers to another's buttons, form or state has to come after it. Screens are states,
 * entered through EnterOn and left through GoBackOn. The wallet components are given the money,
 * token and e-mail assets of `values`, so they share the same balances.
 */
#include "scenes/CashOutScreens.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "app/values/FloatTextCounter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/LobbyScreens.h"
#include "scenes/ScreenParts.h"
#include "wallet/CashOutCheck.h"
#include "wallet/GiftCardBtn.h"
#include "wallet/GiftCardSceneManager.h"
#include "wallet/GiftcardStatusScreen.h"
#include "wallet/SetCashOutMessage.h"
#include "wallet/TokenTradeManager.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

constexpr Vector2 kWideButton{theme::kButtonWidth, theme::kButtonHeight};
// Buttons stacked down a screen, their centres this far apart (in parts of the screen's height):
// a button's height and more than the gap a finger needs.
constexpr float kButtonStep = 0.09f;

// Asks the state machine to go back instead of entering a fixed screen, so the same wiring serves
// the token trade and gift card screens, which can be entered both from the cash-out entry and
// from the lobby.
void GoBackOn(platform::ui::Button& button, app::UiStateMachine& machine) {
    OnClick(button, machine, [](app::UiStateMachine& screens) { screens.GoBack(); });
}

void EnterOn(platform::ui::Button& button, platform::State& state) {
    OnClick(button, state, [](platform::State& screen) { screen.Enter(); });
}

// A pop-up over a dimmed screen: a panel centred on the screen.
GameObject& PopupPanel(World& world, GameObject& screen, Vector2 size) {
    return CreatePanel(world, "Panel", screen, {0.5f, 0.5f}, size);
}

// Leaves the screen inactive, so a new pop-up stays hidden until its state or the component
// holding it brings it up. The dimming image is on the screen object itself and covers all of it;
// callers add the panel as a child.
platform::State& PopupState(World& world, const char* name, GameObject& machine) {
    GameObject& screen = CreateFullScreen(world, name, machine);
    screen.SetActive(false);
    AddImage(screen, theme::kDim);
    return screen.AddComponent<platform::State>();
}

// The e-mail field: a framed box whose frame says whether the address is one, the typed text and,
// while empty, a hint.
platform::ui::InputField& EmailField(World& world, GameObject& parent, Vector2 anchor,
                                     platform::ui::Image*& background) {
    GameObject& box = CreatePlaced(world, "EmailInput", parent, anchor, {800, 128});
    // `background` is an out parameter: the frame's image is made here, but the caller passes it
    // on to the form, which also gets the names of the neutral, red and green sprites.
    background = &AddImage(box, platform::Color::White(), "input_box");
    auto& field = box.AddComponent<platform::ui::InputField>();
    field.characterLimit = 254;
    platform::ui::Text& typed =
        Words(world, "Text", box, "", theme::kLabelSize, {0.5f, 0.5f}, {740, 100}, theme::kOnAccent);
    typed.alignment = platform::ui::TextAnchor::MiddleLeft;
    field.textComponent = typed;
    platform::ui::Text& hint = Words(world, "Placeholder", box, "you@example.com", theme::kLabelSize,
                                     {0.5f, 0.5f}, {740, 100}, theme::Darker(theme::kTextMuted, 0.35f));
    hint.alignment = platform::ui::TextAnchor::MiddleLeft;
    field.placeholder = hint;
    return field;
}

// Makes new shared objects on each call; BuildCashOutScreens calls it once and takes the status
// screen's first card from that same list. The cost per unit on the label falls with size: 5000 /
// 5 = 1000, 9500 / 10 = 950 and 22500 / 25 = 900, so no single rate gives the cost from the label.
std::vector<std::shared_ptr<wallet::GiftCard>> GiftCardList() {
    // The backend knows the cards by name and takes their cost itself; these are what the screens show.
    return {
        std::make_shared<wallet::GiftCard>(wallet::GiftCard{.cardName = "GiftCard5",
                                                            .spriteName = "giftcard_green_5",
                                                            .coinCost = 5000,
                                                            .desplayName = "5 Gift Card"}),
        std::make_shared<wallet::GiftCard>(wallet::GiftCard{.cardName = "GiftCard10",
                                                            .spriteName = "giftcard_blue_10",
                                                            .coinCost = 9500,
                                                            .desplayName = "10 Gift Card"}),
        std::make_shared<wallet::GiftCard>(wallet::GiftCard{.cardName = "GiftCard25",
                                                            .spriteName = "giftcard_purple_25",
                                                            .coinCost = 22500,
                                                            .desplayName = "25 Gift Card"}),
    };
}

// Made under the world's template root instead of a screen, as the pattern for the list's buttons.
// Title and picture start without content, since both depend on the card a button stands for; the
// GiftCardBtn component holds the references needed to fill them.
GameObject& GiftCardButtonTemplate(World& world) {
    GameObject& button = world.CreateObject("GiftCardButton", &world.templates());
    button.rectTransform()->SetSizeDelta({960, 220});
    AddPanelLook(button);
    auto& click = button.AddComponent<platform::ui::Button>();
    auto& card = button.AddComponent<wallet::GiftCardBtn>();
    card._btn = click;
    card._image = Picture(world, "Image", button, {0.2f, 0.5f}, {280, 168});
    card._title = Words(world, "Title", button, "", theme::kLabelSize, {0.66f, 0.5f}, {560, 120});
    card._title->fontStyle = platform::ui::Text::FontStyle::Bold;
    return button;
}

}  // namespace

CashOutScreens BuildCashOutScreens(World& world, GameObject& screens, app::UiStateMachine& machine,
                                   platform::State& menu, app::ValueAssets& values) {
    // ---- the cash-out entry
    platform::State& entry = CreateScreenState(world, "CashOut", screens, "Cash out");
    GameObject& entryScreen = entry.gameObject();
    auto& reminder = entryScreen.AddComponent<wallet::SetCashOutMessage>();
    reminder.cashOutMessage = Words(world, "Reminder", entryScreen, "", theme::kBodySize, {0.5f, 0.67f},
                                    {900, 200}, theme::kTextMuted);
    // `next` hands out the current height and then steps down by kButtonStep, so the order in
    // which the buttons are created is their order on screen: 0.54, 0.45, 0.36, 0.27 and, for
    // Back, 0.18. Inserting a button moves those after it down a step.
    float row = 0.54f;
    auto next = [&row] {
        const float at = row;
        row -= kButtonStep;
        return Vector2{0.5f, at};
    };
    // Four of these buttons are kept as references because they are wired further down, once the
    // state or component they lead to exists: this one after the form is filled in, the others
    // after their screens are built. Back needs only the machine and is wired at once.
    platform::ui::Button& cashOutButton =
        CreateButton(world, "CashOutButton", entryScreen, "Cash out with PayPal", next(), kWideButton);
    platform::ui::Button& tradeButton = CreateButton(world, "TokenTradeButton", entryScreen, "Trade tokens",
                                                     next(), kWideButton, theme::ButtonKind::Secondary);
    platform::ui::Button& giftButton = CreateButton(world, "GiftCardsButton", entryScreen, "Gift cards",
                                                    next(), kWideButton, theme::ButtonKind::Secondary);
    platform::ui::Button& statusButton = CreateButton(world, "StatusButton", entryScreen, "How far am I?",
                                                      next(), kWideButton, theme::ButtonKind::Secondary);
    GoBackOn(CreateButton(world, "BackButton", entryScreen, "Back", next(), kWideButton,
                          theme::ButtonKind::Secondary),
             machine);

    // ---- the pop-up for a balance still too low
    platform::State& notEnough = PopupState(world, "NotEnoughMoney", screens);
    GameObject& notEnoughPanel = PopupPanel(world, notEnough.gameObject(), {920, 560});
    platform::ui::Text& notEnoughText =
        Words(world, "Message", notEnoughPanel, "", theme::kLabelSize, {0.5f, 0.66f}, {800, 240});
    GoBackOn(CreateButton(world, "OkButton", notEnoughPanel, "OK", {0.5f, 0.2f}, {600, theme::kButtonHeight}),
             machine);

    // ---- the form
    platform::State& formState = CreateScreenState(world, "CashOutForm", screens, "Cash out",
                                                   "Your payout goes to the PayPal account of this e-mail.");
    GameObject& formScreen = formState.gameObject();
    GameObject& formPanel = CreatePanel(world, "Panel", formScreen, {0.5f, 0.42f}, {960, 760});
    platform::ui::Image& currencyIcon = Picture(world, "CurrencyIcon", formPanel, {0.3f, 0.84f}, {104, 104});
    platform::ui::Text& amount =
        Words(world, "Amount", formPanel, "", theme::kHeadingSize, {0.58f, 0.84f}, {440, 110});
    amount.fontStyle = platform::ui::Text::FontStyle::Bold;
    Words(world, "EmailLabel", formPanel, "PayPal e-mail", theme::kBodySize, {0.5f, 0.66f}, {800, 80},
          theme::kTextMuted);
    // EmailField sets this pointer through its reference parameter, so the call has to come before
    // the form's setup, which dereferences it.
    platform::ui::Image* emailBackground = nullptr;
    platform::ui::InputField& email = EmailField(world, formPanel, {0.5f, 0.5f}, emailBackground);
    platform::ui::Button& send = CreateButton(world, "CashoutButton", formPanel, "Cash Out", {0.5f, 0.2f},
                                              {600, theme::kButtonHeight});
    platform::ui::Button& formBack = CreateButton(world, "BackButton", formScreen, "Back", {0.5f, 0.12f},
                                                  {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);
    GoBackOn(formBack, machine);

    // The success pop-up is a plain object inside the form's screen, not a state of its own, so
    // showing it changes no state and there is nothing of its own to go back from. Its Done button
    // therefore enters the menu outright.
    GameObject& success = CreateFullScreen(world, "SuccessPopup", formScreen);
    success.SetActive(false);
    AddImage(success, theme::kDim);
    GameObject& successPanel = PopupPanel(world, success, {920, 640});
    Words(world, "Title", successPanel, "Request sent!", theme::kHeadingSize, {0.5f, 0.78f}, {800, 110})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    Words(world, "Message", successPanel, "We will pay it to your e-mail within a few days.",
          theme::kBodySize, {0.5f, 0.52f}, {800, 180}, theme::kTextMuted);
    EnterOn(
        CreateButton(world, "DoneButton", successPanel, "Done", {0.5f, 0.18f}, {600, theme::kButtonHeight}),
        menu);

    // Always active, so that it hears the game-ready event and answers the buttons of hidden screens.
    auto& form = screens.AddComponent<wallet::RedeemForm>();
    form._emailInput = email;
    form._cashoutBtn = send;
    // Reaches the caption through the button's child named "Label". CreateButton has to provide
    // that child with a Text on it, since the result of the lookup is used at once.
    form._redeemBtnText = send.gameObject().FindChild("Label")->GetComponent<platform::ui::Text>();
    form._moneyText = amount;
    form._currencyImage = currencyIcon;
    form._emailBackground = *emailBackground;
    // The neutral name is the sprite EmailField gives the box at the start; keep the two the same,
    // or the empty field would have two different looks.
    form.noEmailInputedSprite = "input_box";
    form.incorrectEmailInputedSprite = "input_box_red";
    form.correctEmailInputedSprite = "input_box_green";
    form.notEnoughString = notEnoughText;
    form.notEnoughMoneyPopup = notEnough;
    form.successPopup = success;
    form._formState = formState;
    form.leftHeaderBtns = {formBack.gameObject()};
    form.money = values.money();
    form._email = values.email();
    // Goes to the form instead of entering formState directly, because the form holds both ways
    // on: formState and the pop-up for a low balance.
    OnClick(cashOutButton, form, [](wallet::RedeemForm& redeem) { redeem.TryShowCashout(); });

    // ---- the forced cash-out pop-up
    platform::State& forcedState = PopupState(world, "ForcedCashOut", screens);
    GameObject& forcedPanel = PopupPanel(world, forcedState.gameObject(), {920, 860});
    Words(world, "Title", forcedPanel, "get that\nca-a-aash!", theme::kHeadingSize, {0.5f, 0.82f}, {800, 170})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    platform::ui::Text& forcedText = Words(world, "Message", forcedPanel, "", theme::kBodySize, {0.5f, 0.6f},
                                           {800, 140}, theme::kTextMuted);
    platform::ui::Text& forcedAmount =
        Words(world, "Amount", forcedPanel, "", theme::kHeadingSize, {0.5f, 0.44f}, {600, 100});
    forcedAmount.fontStyle = platform::ui::Text::FontStyle::Bold;
    auto& forcedCounter = forcedAmount.gameObject().AddComponent<app::FloatTextCounter>();
    forcedCounter._floatToWatch = values.money();
    forcedCounter.money = true;
    platform::ui::Button& claim = CreateButton(world, "ClaimButton", forcedPanel, "Cash out now",
                                               {0.5f, 0.3f}, {600, theme::kButtonHeight});
    GoBackOn(CreateButton(world, "LaterButton", forcedPanel, "Later", {0.5f, 0.12f}, {600, 100},
                          theme::ButtonKind::Secondary),
             machine);
    // On an object of its own beside the screens: a second copy removes its own object.
    GameObject& checks = world.CreateObject("ForceCashOut", screens.parent());
    auto& forced = checks.AddComponent<wallet::ForceCashOut>();
    forced.money = values.money();
    forced.tokens = values.tokens();
    forced.popup = forcedState.gameObject();
    forced._text = forcedText;
    // The two sentences match the two balances given above, money and tokens. They share one text
    // object, so the pop-up can show only one of them at a time.
    forced._moneyClaimText = "Your winnings can be cashed out with PayPal!";
    forced._tokenClaimText = "Your tokens can be traded for a cash voucher!";
    forced._moneyCounterAndroid = forcedCounter;
    // A claim uses ForceCashout, not the TryShowCashout of the cash-out button, but on the same
    // form, so the address field, the amount and the success pop-up exist only once.
    OnClick(claim, form, [](wallet::RedeemForm& redeem) { redeem.ForceCashout(); });

    // ---- the token trade
    platform::State& trade = CreateScreenState(world, "TokenTrade", screens, "Trade tokens");
    GameObject& tradeScreen = trade.gameObject();
    auto& trader = tradeScreen.AddComponent<wallet::TokenTradeManager>();
    GameObject& voucher = CreatePanel(world, "Voucher", tradeScreen, {0.5f, 0.54f}, {900, 560});
    trader.card = Picture(world, "Card", voucher, {0.5f, 0.66f}, {220, 220});
    // Gives cash_voucher_USD, cash_voucher_GBP, cash_voucher_EUR and cash_voucher_AUD, in that
    // order; another currency needs only its code in this list.
    for (const char* code : {"USD", "GBP", "EUR", "AUD"}) {
        trader.cashTypes.push_back(std::string("cash_voucher_") + code);
    }
    trader._cardTitle = Words(world, "Title", voucher, "", theme::kHeadingSize, {0.5f, 0.36f}, {800, 100});
    trader._cardTitle->fontStyle = platform::ui::Text::FontStyle::Bold;
    trader._cardCoinAmount =
        Words(world, "CoinAmount", voucher, "", theme::kLabelSize, {0.56f, 0.16f}, {400, 80});
    Picture(world, "TokenIcon", voucher, {0.36f, 0.16f}, {72, 72}, "token");
    trader._statusText = Words(world, "Status", tradeScreen, "", theme::kBodySize, {0.5f, 0.35f}, {900, 120},
                               theme::kTextMuted);
    platform::ui::Button& redeem =
        CreateButton(world, "RedeemButton", tradeScreen, "Trade", {0.5f, 0.26f}, {600, theme::kButtonHeight});
    GoBackOn(CreateButton(world, "BackButton", tradeScreen, "Back", {0.5f, 0.17f},
                          {600, theme::kButtonHeight}, theme::ButtonKind::Secondary),
             machine);
    trader._redeemBtn = redeem;
    trader._redeemButton = redeem.gameObject();
    // These two buttons are on the cash-out entry screen, not on this one: the trader reaches
    // across to them, so that screen has to be built first. Its own Trade button goes in twice
    // above, as a component and as an object.
    trader.redeemCoinsButton = tradeButton;
    trader.redeemMoneyButton = cashOutButton;
    trader._coins = values.tokens();
    trader.form = form;
    OnClick(redeem, trader, [](wallet::TokenTradeManager& manager) { manager.OnRedeemPressed(); });
    EnterOn(tradeButton, trade);

    // ---- the cash-out status
    platform::State& status = CreateScreenState(world, "CashOutStatus", screens, "");
    GameObject& statusScreen = status.gameObject();
    auto& check = statusScreen.AddComponent<wallet::CashOutCheck>();
    // Two layouts share this screen: Standard starts active and Compact inactive, and `check` gets
    // both parents to choose between them. The buttons further down are on the screen itself,
    // outside both layouts, so switching layouts leaves them alone.
    GameObject& standard = CreateFullScreen(world, "Standard", statusScreen);
    check.topText =
        Words(world, "TopText", standard, "Keep playing!", theme::kTitleSize, {0.5f, 0.78f}, {1000, 220});
    check.topText->fontStyle = platform::ui::Text::FontStyle::Bold;
    check.currency = Picture(world, "Currency", standard, {0.5f, 0.6f}, {220, 220});
    Words(world, "PrizeLabel", standard, "Cash out from", theme::kBodySize, {0.5f, 0.5f}, {800, 70},
          theme::kTextMuted);
    check._cashPrizeText =
        Words(world, "CashPrize", standard, "", theme::kHeadingSize, {0.5f, 0.45f}, {600, 100});
    check.message = Words(world, "Message", standard, "", theme::kBodySize, {0.5f, 0.36f}, {900, 140});
    GameObject& ios = CreateFullScreen(world, "Compact", statusScreen);
    ios.SetActive(false);
    check._iosCashDiff = Words(world, "CashDiff", ios, "", theme::kHeadingSize, {0.5f, 0.45f}, {600, 100});
    check._standardParent = standard;
    check._iosParent = ios;
    check._cash = values.money();
    platform::ui::Button& keepPlaying = CreateButton(world, "GreyButton", statusScreen, "Keep playing",
                                                     {0.5f, 0.26f}, {600, theme::kButtonHeight});
    EnterOn(keepPlaying, menu);
    platform::ui::Button& statusBack =
        CreateButton(world, "GoBackButton", statusScreen, "Back", {0.5f, 0.17f}, {600, theme::kButtonHeight},
                     theme::ButtonKind::Secondary);
    GoBackOn(statusBack, machine);
    check.GreyButton = keepPlaying.gameObject();
    check.goBackButton = statusBack.gameObject();
    EnterOn(statusButton, status);

    // ---- the gift cards
    platform::State& cardRedeeming = CreateScreenState(world, "GiftCardRedeeming", screens, "Gift card");
    GameObject& redeemingScreen = cardRedeeming.gameObject();
    auto& cardStatus = redeemingScreen.AddComponent<wallet::GiftcardStatusScreen>();
    GameObject& cardPanel = CreatePanel(world, "Card", redeemingScreen, {0.5f, 0.54f}, {900, 560});
    cardStatus._cardImg = Picture(world, "Image", cardPanel, {0.5f, 0.64f}, {400, 240});
    cardStatus._cardTitle =
        Words(world, "Title", cardPanel, "", theme::kHeadingSize, {0.5f, 0.3f}, {800, 100});
    cardStatus._cardTitle->fontStyle = platform::ui::Text::FontStyle::Bold;
    cardStatus._cardCoinAmount =
        Words(world, "CoinAmount", cardPanel, "", theme::kLabelSize, {0.56f, 0.12f}, {400, 70});
    Picture(world, "TokenIcon", cardPanel, {0.36f, 0.12f}, {64, 64}, "token");
    cardStatus._statusText = Words(world, "Status", redeemingScreen, "", theme::kBodySize, {0.5f, 0.35f},
                                   {900, 120}, theme::kTextMuted);
    cardStatus._redeemBtn = CreateButton(world, "RedeemButton", redeemingScreen, "Redeem", {0.5f, 0.26f},
                                         {600, theme::kButtonHeight});
    cardStatus._coins = values.tokens();
    GoBackOn(CreateButton(world, "BackButton", redeemingScreen, "Back", {0.5f, 0.17f},
                          {600, theme::kButtonHeight}, theme::ButtonKind::Secondary),
             machine);

    platform::State& giftCards = CreateScreenState(world, "GiftCards", screens, "Gift cards",
                                                   "Trade your tokens for a gift card, sent by e-mail.");
    // The holder fits the current list: three buttons of 220 take 660 of its 720, which leaves 60
    // for the two gaps. A fourth card would need 880 and so a taller holder.
    GameObject& holder = CreatePlaced(world, "Cards", giftCards.gameObject(), {0.5f, 0.42f}, {960, 720});
    auto& list = holder.AddComponent<platform::ui::VerticalLayoutGroup>();
    list.spacing = theme::kGap;
    list.childAlignment = platform::ui::TextAnchor::UpperCenter;
    // With control and expansion off, the group only positions its children, so the buttons keep
    // the template's 960 by 220 instead of being stretched to fill the holder.
    list.childControlWidth = false;
    list.childControlHeight = false;
    list.childForceExpandWidth = false;
    list.childForceExpandHeight = false;
    auto& giftList = giftCards.gameObject().AddComponent<wallet::GiftCardSceneManager>();
    giftList.cardHolder = holder;
    giftList.giftCardButtonTemplate = GiftCardButtonTemplate(world);
    giftList.cardRedeeming = cardRedeeming;
    giftList.GiftCardsList = GiftCardList();
    // Needs the list filled on the line above, since front() on an empty vector is undefined. The
    // status screen thus starts with the GiftCard5 entry, and GiftCardList must return at least
    // one card.
    cardStatus.amazonGiftData = giftList.GiftCardsList.front();
    GoBackOn(CreateButton(world, "BackButton", giftCards.gameObject(), "Back", {0.5f, 0.1f},
                          {600, theme::kButtonHeight}, theme::ButtonKind::Secondary),
             machine);
    EnterOn(giftButton, giftCards);

    // ---- the lobby's way in
    for (const auto& [name, label, state] :
         {std::tuple{"CashOutEntry", "Cash out", &entry}, std::tuple{"TokenTradeEntry", "Tokens", &trade},
          std::tuple{"GiftCardsEntry", "Gifts", &giftCards}}) {
        // Opens each screen directly, so tokens and gift cards can be reached without passing
        // through the cash-out entry. The tuples hold pointers because a std::tuple deduced from a
        // State would try to copy it; `*state` gives back the reference EnterOn takes.
        EnterOn(AddLobbyEntry(world, menu.gameObject(), name, label), *state);
    }
    // The caller gets pointers to use, not ownership: the form is on `screens` and the forced
    // cash-out on its own object, and each pointer is good only while that object exists.
    return {&form, &forced};
}

}  // namespace scenes
