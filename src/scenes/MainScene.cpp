/*
 * Builds the game's main scene in code, drawing each canvas child over those created before it, so
 * the order of the build calls in BuildMainScene is also the depth order of screens, overlays and
 * pop-ups. BuildScreens sets up the lobby and the screens reached from it under one UiStateMachine
 * and returns pointers for later wiring. A separate parentless object then collects the components
 * for backend, loading, wallet and sign-in, and BuildAdCard makes another for ads. Links that need
 * both ends are filled in once the later end exists. Sign-in goes onto its object last, because
 * its Start may notify listeners that must already have subscribed.
 */
#include "scenes/MainScene.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "account/FacebookController.h"
#include "account/FirebaseController.h"
#include "account/NotificationManager.h"
#include "ads/AdPlacementChecker.h"
#include "ads/AdSettings.h"
#include "ads/AdShow.h"
#include "ads/Applovin.h"
#include "ads/BannerController.h"
#include "ads/GameAnalyticsStarter.h"
#include "app/loading/LoadingController.h"
#include "app/loading/LoadingSpinnerController.h"
#include "app/loading/RestartScene.h"
#include "app/navigation/StateTransition.h"
#include "app/navigation/UiStateMachine.h"
#include "app/ui/SetCanvasBounds.h"
#include "backend/AWS.h"
#include "backend/ConnectionChecker.h"
#include "backend/CurrentTime.h"
#include "backend/DeviceChecker.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardDealCheck.h"
#include "cards/ClaimOutbox.h"
#include "cards/DownloadImages.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/engine/StateMachine.h"
#include "platform/log/Log.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/PngFile.h"
#include "platform/ui/Slider.h"
#include "promotions/DayStreakTracker.h"
#include "promotions/EntitiesCompletedTracker.h"
#include "promotions/LocalStatsTracking.h"
#include "promotions/Onboarding.h"
#include "promotions/SessionTracker.h"
#include "scenes/AdNetworkScreens.h"
#include "scenes/BingoChestScreens.h"
#include "scenes/CashOutScreens.h"
#include "scenes/ConsentScreens.h"
#include "scenes/ContinuePopupScreen.h"
#include "scenes/DebugMenuScreen.h"
#include "scenes/GameArtwork.h"
#include "scenes/GameplayScreen.h"
#include "scenes/LeaderboardScreen.h"
#include "scenes/LobbyScreens.h"
#include "scenes/MessageScreens.h"
#include "scenes/RatingScreens.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"
#include "scenes/SideMenuScreen.h"
#include "scenes/SignInScreens.h"
#include "scenes/SignedFunctionClient.h"
#include "scenes/SocialScreens.h"
#include "scenes/SupportScreens.h"
#include "scenes/WalletScreens.h"
#include "wallet/WalletController.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::World;

// What BuildMainScene still needs from the screens after they are built: the gameplay controller
// gets its coin flight, the support screens get the advert and the sign-in listener, and the lobby
// feeds the ad card. The pointers own nothing. The return in BuildScreens fills the members by
// position, so a reordered field means a reordered return.
struct Screens {
    cards::SlotMenuController* lobby = nullptr;
    cards::GameplayController* gameplay = nullptr;
    SupportScreens support;
    app::UiStateMachine* machine = nullptr;
    GameObject* menu = nullptr;
};

// Creates the screens that share one state machine. The menu comes first because the lobby and
// several later builders are handed it, and the side menu comes last because its entries hold
// pointers to screens that must exist by then.
Screens BuildScreens(World& world, GameObject& canvas, app::GameServices& services, app::ValueAssets& values,
                     std::shared_ptr<cards::CardDefinitions> definitions) {
    GameObject& screens = CreateFullScreen(world, "Screens", canvas);
    // The screens stay clear of a notch or a rounded corner; pop-ups and backgrounds may run under.
    screens.AddComponent<app::SetCanvasBounds>();
    auto& machine = screens.AddComponent<app::UiStateMachine>();
    platform::State& menu = CreateScreenState(world, "Menu", screens, "");
    menu.gameObject().AddComponent<app::StateTransition>()._targets = {menu.gameObject()};
    // The menu plays two parts, the machine's named menu screen and the state it starts in, so
    // both fields must point at the same object if the lobby is ever replaced.
    machine._menuScreen = menu.gameObject();
    machine.initialState = menu.gameObject();
    // The definitions are moved into the lobby here, so this function's pointer is empty
    // afterwards. Code that needs the cards has to run before this call, as the artwork
    // registration in BuildMainScene does.
    cards::SlotMenuController& lobby =
        BuildLobby(world, menu.gameObject(), values, std::move(definitions), services.preferences());
    GameplayScreen gameplay = BuildGameplayScreen(world, screens, machine, values);
    // The lobby exists before the gameplay screen, so the link is set afterwards. It must be in
    // place before BuildAdCard runs, because AdShow takes its own copy of this field from the
    // lobby.
    lobby.gameplayScreen = *gameplay.screen;
    BuildCashOutScreens(world, screens, machine, menu, values);
    SupportScreens support = BuildSupportScreens(world, screens, machine, values, services.device());
    // The row holds five: the side menu's "More" takes the contact entry's place and leads to every
    // screen off the lobby, contact among them.
    for (platform::State* screen : {support.settings}) {
        platform::ui::Button& entry = AddLobbyEntry(world, menu.gameObject(), "SettingsButton", "Settings");
        // The listener captures Refs instead of plain references and tests both before use, so a
        // tap does nothing when either the machine or the screen is gone. The other entry
        // listeners in this function follow the same pattern.
        entry.onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine),
                                            state = platform::Ref<GameObject>(screen->gameObject())] {
            if (target && state) {
                target->ChangeState(state.get());
            }
        });
    }
    LeaderboardScreen leaderboard = BuildLeaderboardScreen(world, screens, machine, values, &services.http());
    AddLeaderboardEntry(world, menu.gameObject())
        .onClick.AddListener(machine, [target = platform::Ref<app::UiStateMachine>(machine),
                                       state = platform::Ref<GameObject>(leaderboard.screen->gameObject())] {
            if (target && state) {
                target->ChangeState(state.get());
            }
        });
    SocialScreens social = BuildSocialScreens(world, screens, machine, values,
                                              {.device = services.device(),
                                               .reachability = &services.reachability(),
                                               .preferences = services.preferences(),
                                               .dataFolder = services.paths().DataFolder()});
    // Finds a screen by its object name among the direct results of the builders above, so those
    // must have run already. The name has to match exactly: a missing child, or one without a
    // State, gives null and the side menu receives an entry with no screen.
    auto screen = [&screens](const char* name) {
        GameObject* object = screens.FindChild(name);
        return object ? object->GetComponent<platform::State>() : nullptr;
    };
    SideMenuEntries entries{{"Cash out", screen("CashOut")},     {"Trade tokens", screen("TokenTrade")},
                            {"Gift cards", screen("GiftCards")}, {"Achievements", social.achievements},
                            {"Free tokens", social.freeTokens},  {"Invite friends", social.invite},
                            {"Leaderboard", leaderboard.screen}, {"Contact us", support.contact},
                            {"Settings", support.settings}};
    // The debug screen is created only when the services ask for the developer menu. Otherwise
    // neither the screen nor its side menu entry exists, rather than being built and hidden.
    if (services.devMenu()) {
        DebugMenuScreen debug = BuildDebugMenuScreen(world, screens, machine);
        // Passes the function itself, not its result: nobody has signed in while the scene is
        // being built, so an id read here would be out of date later.
        debug.menu->userId = &account::FacebookController::FBid;
        entries.emplace_back("Debug menu", debug.screen);
    }
    BuildSideMenu(world, screens, menu, machine, values, entries, &services.device());
    return {&lobby, gameplay.controller, support, &machine, &menu.gameObject()};
}

// Two nested objects on purpose: the controller sits on the outer one and is given the inner
// panel. The panel can then be switched off without also switching off the object that carries the
// controller.
void BuildBusyOverlay(World& world, GameObject& canvas) {
    GameObject& overlay = CreateFullScreen(world, "BusyOverlay", canvas);
    GameObject& panel = CreateFullScreen(world, "Panel", overlay);
    // A dimmed layer that also keeps touches from the screen under it.
    AddImage(panel, platform::Color(0, 0, 0, 0.6f));
    CreateText(world, "Spinner", panel, "Please wait...", theme::kHeadingSize, {0.5f, 0.5f}, {800, 120});
    overlay.AddComponent<app::LoadingSpinnerController>()._panel = panel;
}

// The parts of the loading screen that change while the game loads. BuildMainScene hands them to
// the LoadingController, which is added much later, so they travel in this struct until then.
struct LoadingScreen {
    GameObject* screen;
    platform::ui::Slider* progress;
    platform::ui::Text* progressText;
    platform::ui::Text* doingText;
};

LoadingScreen BuildLoadingScreen(World& world, GameObject& canvas) {
    GameObject& screen = CreateFullScreen(world, "LoadingScreen", canvas);
    AddImage(screen, kBackgroundColor);
    CreateText(world, "Logo", screen, "Tarrowin", theme::kDisplaySize, {0.5f, 0.65f}, {960, 240}).fontStyle =
        platform::ui::Text::FontStyle::Bold;

    GameObject& bar = CreatePlaced(world, "ProgressBar", screen, {0.5f, 0.3f}, {800, 48});
    auto& track = bar.AddComponent<platform::ui::RoundedRect>();
    track.color = kPanelColor;
    // Half of the bar's height of 48, which makes both ends full half circles. The fill uses the
    // same radius so that its ends follow the track; a change of height needs both radii changed
    // with it.
    track.cornerRadius = 24;
    track.borderWidth = 3;
    track.borderColor = theme::kSurfaceBorder;
    GameObject& fill = world.CreateObject("Fill", &bar);
    auto& filled = fill.AddComponent<platform::ui::RoundedRect>();
    filled.color = kAccentColor;
    filled.cornerRadius = 24;
    auto& progress = bar.AddComponent<platform::ui::Slider>();
    progress.fillRect = fill;
    // The bar runs on the loading controller's own scale, from 0 to kProgressDone, so a progress
    // value needs no conversion before it is set. A full bar and a finished load are then the same
    // number.
    progress.SetRange(0, app::LoadingController::kProgressDone);

    platform::ui::Text& percent =
        CreateText(world, "ProgressText", screen, "0%", theme::kLabelSize, {0.5f, 0.26f}, {400, 80});
    platform::ui::Text& doing =
        CreateText(world, "DoingText", screen, "", theme::kBodySize, {0.5f, 0.22f}, {960, 80});
    doing.color = theme::kTextMuted;
    return {&screen, &progress, &percent, &doing};
}

struct Popups {
    platform::State* notLoading;
    platform::State* serversDown;
    platform::State* updateRequired;
    platform::State* offline;
    platform::ui::Button* restart;
};

// The trouble screens get a state machine of their own, apart from the one that runs the game's
// screens, so showing one does not change which game screen is current. No initial state is set
// here, unlike on the screens' machine.
Popups BuildPopups(World& world, GameObject& canvas) {
    GameObject& popups = CreateFullScreen(world, "Popups", canvas);
    popups.AddComponent<platform::StateMachine>();

    platform::State& notLoading = CreateScreenState(world, "NotLoading", popups, "Not loading");
    CreateText(world, "Message", notLoading.gameObject(),
               "The game is taking too long to start. Please check your connection and try again.",
               theme::kBodySize, {0.5f, 0.66f}, {900, 240})
        .color = theme::kTextMuted;
    // Returned without a listener, because the RestartScene component it triggers is added later
    // in BuildMainScene, which connects the two.
    platform::ui::Button& restart = CreateButton(world, "RestartButton", notLoading.gameObject(), "Restart",
                                                 {0.5f, 0.45f}, {600, theme::kButtonHeight});

    // The status check and the connection check fill these screens in.
    platform::State& serversDown = CreateScreenState(
        world, "ServersDown", popups, "Servers down",
        "Our servers are taking a short break. Please come back in a little while: your tokens "
        "and winnings are kept safe.");
    platform::State& updateRequired =
        CreateScreenState(world, "UpdateRequired", popups, "Update required",
                          "A new version of Tarrowin is out. Please update the game to keep playing.");
    platform::State& offline = CreateScreenState(
        world, "Offline", popups, "No internet connection",
        "Tarrowin needs the internet to deal your cards. The game carries on by itself once "
        "you are back online.");
    // A picture under the words says at a glance what kind of trouble it is.
    for (const auto& [screen, picture] :
         {std::pair{&serversDown, "icon_gear"}, std::pair{&updateRequired, "icon_next"},
          std::pair{&offline, "icon_close"}}) {
        // The \"Not loading\" screen is left out of this loop because its restart button already
        // stands at the same spot, 0.5 by 0.45. The picture is no raycast target, so it takes no
        // touches.
        AddImage(CreatePlaced(world, "Icon", screen->gameObject(), {0.5f, 0.45f}, {300, 300}),
                 platform::Color::White(), picture)
            .raycastTarget = false;
    }
    return {&notLoading, &serversDown, &updateRequired, &offline, &restart};
}

// The help screen's template: two pages, how a card is played and where its wins go. The first
// leads on or skips the rest; the second's button finishes the walkthrough.
GameObject& BuildHelpTemplate(World& world) {
    // Made under the world's templates rather than on the canvas. GameSettings receives it
    // together with the canvas as the parent for the help screen, so nothing here puts it in front
    // of the player.
    GameObject& screen = CreateFullScreen(world, "HelpScreen", world.templates());
    AddImage(screen, kBackgroundColor);

    GameObject& play = CreateFullScreen(world, "Page1", screen);
    // A card behind the words, the three symbols and the buttons, drawn first so it lies under them.
    AddPanelLook(CreatePlaced(world, "Panel", play, {0.5f, 0.594f}, {960, 1046})).raycastTarget = false;
    CreateText(world, "Title", play, "How to play", theme::kTitleSize, {0.5f, 0.8f}, {960, 160}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", play,
               "Press spin and watch the three reels. Three equal symbols win the prize they show.",
               theme::kLabelSize, {0.5f, 0.66f}, {860, 220});
    // Three equal symbols, as the words say.
    for (float across : {-192.f, 0.f, 192.f}) {
        GameObject& symbol = CreatePlaced(world, "Symbol", play, {0.5f, 0.52f}, {160, 160});
        // The three symbols share one anchor and are spread by offset. Each is 160 wide and the
        // centres are 192 apart, which leaves gaps of 32; the row runs from -272 to 272, well
        // inside the 960 wide panel.
        symbol.rectTransform()->SetAnchoredPosition({across, 0});
        AddImage(symbol, platform::Color::White(), "icn_rollergeneric-bell").raycastTarget = false;
    }
    platform::ui::Button& next =
        CreateButton(world, "NextButton", play, "Next", {0.5f, 0.38f}, {600, theme::kButtonHeight});
    // A child of the whole screen, not of the first page as the Next button is. Hiding page one
    // therefore does not hide it, and the walkthrough is given the button so it can be switched
    // separately.
    platform::ui::Button& skip = CreateButton(world, "SkipButton", screen, "Skip", {0.5f, 0.25f},
                                              {600, theme::kButtonHeight}, theme::ButtonKind::Secondary);

    GameObject& wins = CreateFullScreen(world, "Page2", screen);
    AddPanelLook(CreatePlaced(world, "Panel", wins, {0.5f, 0.594f}, {960, 1046})).raycastTarget = false;
    CreateText(world, "Title", wins, "Your winnings", theme::kTitleSize, {0.5f, 0.8f}, {960, 160}).fontStyle =
        platform::ui::Text::FontStyle::Bold;
    CreateText(world, "Message", wins,
               "Tokens and money fly into your wallet at the top. Bank money wins, then cash them out.",
               theme::kLabelSize, {0.5f, 0.66f}, {860, 220});
    for (const auto& [across, picture] :
         {std::pair{-120.f, "coin_token"}, std::pair{120.f, "currency_usd"}}) {
        GameObject& coin = CreatePlaced(world, "Coin", wins, {0.5f, 0.52f}, {160, 160});
        // Offsets of 120 either side put the centres 240 apart, so two pictures of 160 leave a gap
        // of 80.
        coin.rectTransform()->SetAnchoredPosition({across, 0});
        AddImage(coin, platform::Color::White(), picture).raycastTarget = false;
    }
    // Stands exactly where the first page's Next button is, so the two must not be shown together.
    // Like Skip it belongs to the screen and not to a page, so turning the page does not switch
    // it.
    platform::ui::Button& close =
        CreateButton(world, "CloseButton", screen, "Got it", {0.5f, 0.38f}, {600, theme::kButtonHeight});

    auto& walkthrough = screen.AddComponent<promotions::Onboarding>();
    walkthrough._screen1 = play;
    walkthrough._screen2 = wins;
    walkthrough._nextButton = next;
    walkthrough._skipButton = skip;
    walkthrough._closeButton = close;
    return screen;
}

// The ad-card component with the ad facade, the banner switch, the trigger-mode checker and the
// game-analytics starter. The
// facade shows the consent pop-up on a first start and starts the ads once it is answered.
Pellum::Advert& BuildAdCard(World& world, app::GameServices& services, GameObject& consentPopup,
                            cards::SlotMenuController& lobby, platform::State& continuePopup) {
    // The ad components share one parentless object. The banner is made before the facade that
    // refers to it, and AdShow copies fields from the lobby, so the lobby must be fully linked
    // when this runs. The facade is returned as a Pellum::Advert, the type through which the
    // lobby, chests and settings are linked to it.
    GameObject& card = world.CreateObject("AdCard", nullptr, platform::TransformKind::Plain);
    auto& banner = card.AddComponent<ads::BannerController>();
    auto& facade = card.AddComponent<Pellum::Applovin>();
    facade.ApplovinKey = "tarrowin-local-key";
    facade.ApplovinInterstitialAdUnitId_Android = "tarrowin-interstitial-android";
    facade.ApplovinInterstitialAdUnitId_IOS = "tarrowin-interstitial-ios";
    facade.ApplovinRewardedAdUnitId_Android = "tarrowin-rewarded-android";
    facade.ApplovinRewardedAdUnitId_IOS = "tarrowin-rewarded-ios";
    facade.ApplovinBannerAdUnitId_Android = "tarrowin-banner-android";
    facade.ApplovinBannerAdUnitId_IOS = "tarrowin-banner-ios";
    facade._bannerBackgroundColor = kPanelColor;
    facade.mediation = services.ads();
    facade.runsOnIPhone = services.device().IsAppleDevice();
    // Asked for on each call, since the player can sign in, out or change accounts long after this
    // is set. The same holds for the other userId callbacks below.
    facade.userId = [] {
        return account::FacebookController::FBid();
    };
    facade.preferences = &services.preferences();
    // Also the source of the banner link in GameSettings, which BuildMainScene reads back from the
    // returned advert, so it has to be set before this function returns.
    facade._bannerController = banner;
    facade._adsPopup = consentPopup;
    // Cards open through it: the lobby's card button hands over after its tap animation.
    auto& show = card.AddComponent<ads::AdShow>();
    show.clickBlock = lobby.clickBlock;
    show.gameplayScreen = lobby.gameplayScreen;
    show.userId = [] {
        return account::FacebookController::FBid();
    };
    ConnectContinuePopup(continuePopup, show);
    auto& checker = card.AddComponent<ads::AdPlacementChecker>();
    checker._adMediator = facade;
    checker.preferences = &services.preferences();
    checker.userId = [] {
        return account::FacebookController::FBid();
    };
    auto& analytics = card.AddComponent<ads::GameAnalyticsStarter>();
    analytics.analytics = services.analytics();
    analytics.runsOnIPhone = services.device().IsAppleDevice();
    return facade;
}

}  // namespace

// The components keep pointers and references into the services, and several callbacks capture the
// world, so both must outlive everything built here. The definitions may be null.
void BuildMainScene(World& world, app::GameServices& services, app::ValueAssets& values,
                    std::shared_ptr<cards::CardDefinitions> definitions) {
    // Runs before the definitions are moved into BuildScreens; after that call the pointer here is
    // empty and no artwork could be registered.
    if (definitions) {
        for (const auto& machine : definitions->machines()) {
            GameArtwork::AddCard(platform::render::ArtworkCatalog::Of(world),
                                 {machine->background, machine->btnCover, machine->title},
                                 machine->MachineName, machine->slotMachineColor);
        }
    }
    GameObject& canvas = CreateCanvas(world, "MainCanvas");
    Screens screens = BuildScreens(world, canvas, services, values, std::move(definitions));
    WalletBar wallet = BuildWalletBar(world, canvas, values);
    BuildMessages(world, canvas, *screens.machine, *screens.menu, &services.http(), &services.device());
    // The wallet bar is created after the screens so that it lies over them, which means the
    // gameplay controller can get its coin flight only now.
    screens.gameplay->coinAnimations = *wallet.coinFlight;
    // In front of the card play screen that opens behind it.
    platform::State& continuePopup = BuildContinuePopup(world, canvas);
    promotions::BingoChestController& chests =
        BuildBingoChests(world, canvas, *screens.menu, services.preferences(), services.paths().DataFolder());
    BuildBusyOverlay(world, canvas);
    LoadingScreen loading = BuildLoadingScreen(world, canvas);
    // Created after the loading screen, so the sign-in prompts lie over it and can be answered
    // while the game is still loading.
    SignInScreens signIn = BuildSignInScreens(world, canvas);
    BuildCurrencyChoice(world, canvas, *wallet.currencyIcon);
    BuildRatingPopup(world, canvas, *screens.machine, *screens.menu, services.preferences(),
                     services.device());
    // In the top left corner, only while the reminders are being debugged.
    GameObject& remindersDebug = CreateText(world, "NotificationsDebug", canvas, "Debugging Notifications",
                                            theme::kCaptionSize, {0.2f, 0.985f}, {400, 48})
                                     .gameObject();
    remindersDebug.SetActive(false);
    // Under the error screens: a game that cannot go on says so over the consent pop-up.
    ads::AdSettings& consent = BuildConsentPopup(world, canvas, services.preferences());
    Popups popups = BuildPopups(world, canvas);

    // Components are added here in a deliberate order: the sign-in at the end depends on the
    // others' Start having run. A new component that listens for sign-in belongs before it.
    GameObject& systems = world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);

    auto& aws = systems.AddComponent<backend::AWS>();
    aws.preferences = &services.preferences();
    aws.deviceServices = &services.device();
    aws.http = &services.http();
    aws._geoURL = services.addresses().geolocation;
    aws.IdentityPoolId = kIdentityPoolId;
    // A factory instead of a finished client, because the signed client needs credentials that are
    // supplied when AWS calls this. It captures the services and the world by reference, and the
    // region argument is ignored.
    aws.lambdaClientFactory = [&services, &world](backend::AWS::CredentialsSource credentials,
                                                  const std::string& /*region*/) {
        return MakeSignedFunctionClient(world, services, std::move(credentials));
    };
    // Who the player is comes from the sign-in, read afresh on every call.
    aws.sources.userId = [] {
        return account::FacebookController::FBid();
    };
    // True for a guest or an Apple sign-in, false when neither was used, as with a Facebook
    // sign-in, whose token is offered by the next source.
    aws.sources.signedInAsGuestOrApple = [] {
        return account::FacebookController::UsedGuestLogin() || account::FacebookController::UsedAppleLogin();
    };
    aws.sources.facebookToken = [] {
        return account::FacebookController::Token();
    };
    aws.sources.sessionId = &promotions::SessionTracker::CurrentSessionGUID;

    // Engagement: sessions, day streaks and completed cards, each on its own.
    auto& sessions = systems.AddComponent<promotions::SessionTracker>();
    sessions.preferences = &services.preferences();
    systems.AddComponent<promotions::DayStreakTracker>().preferences = &services.preferences();
    systems.AddComponent<promotions::EntitiesCompletedTracker>().preferences = &services.preferences();
    systems.AddComponent<promotions::LocalStatsTracking>().preferences = &services.preferences();

    auto& pushToken = systems.AddComponent<account::FirebaseController>();
    pushToken.push = services.push();
    pushToken.userId = &account::FacebookController::FBid;
    auto& reminders = systems.AddComponent<account::NotificationManager>();
    reminders.preferences = &services.preferences();
    reminders.notifications = services.notifications();
    reminders.debugLabel = remindersDebug;

    auto& claims = systems.AddComponent<cards::ClaimOutbox>();
    claims.preferences = &services.preferences();
    claims.coinAnimations = *wallet.coinFlight;

    auto& device = systems.AddComponent<backend::DeviceChecker>();
    device.deviceServices = &services.device();
    // Set from outside because AWS was added first and the checker did not exist yet.
    aws._deviceChecker = device;

    Pellum::Advert& advert =
        BuildAdCard(world, services, consent.gameObject(), *screens.lobby, continuePopup);
    // The lobby and the ad card need each other: the card took the lobby's click block and
    // gameplay screen while it was built, and the lobby gets the advert back here. The chests are
    // linked for the same reason of order.
    screens.lobby->_advert = advert;
    chests.advert = advert;
    // The settings screen's consent button reopens the facade's consent pop-up.
    screens.support.manager->_advert = advert;

    auto& gameSettings = systems.AddComponent<backend::GameSettings>();
    gameSettings._bannerController = advert._bannerController;
    gameSettings.OnBoarding = BuildHelpTemplate(world);
    gameSettings.helpParent = canvas;

    auto& status = systems.AddComponent<backend::GameStatusChecker>();
    status._configURL = services.addresses().configuration;
    status._serversDown = *popups.serversDown;
    status._updateVersion = *popups.updateRequired;
    status.appVersion = services.appVersion();
    status.http = &services.http();
    status.reachability = &services.reachability();

    auto& clock = systems.AddComponent<backend::CurrentTime>();
    clock._timeURL = services.addresses().time;
    clock.http = &services.http();

    auto& connection = systems.AddComponent<backend::ConnectionChecker>();
    connection._offlineScreen = *popups.offline;
    connection.reachability = &services.reachability();

    systems.AddComponent<cards::CardDealCheck>().gameplay = *screens.gameplay;

    auto& content = systems.AddComponent<cards::DownloadImages>();
    content._serverURL = services.addresses().content;
    content.http = &services.http();
    content.reachability = &services.reachability();
    content.downloadFolder = services.paths().DataFolder() / cards::DownloadImages::kDownloadFolderName;

    auto& balances = systems.AddComponent<wallet::WalletController>();
    // The same value assets were given to the wallet bar and the screens, so the balances have one
    // shared place instead of a copy for each display.
    balances._tokens = values.tokens();
    balances._money = values.money();

    auto& restart = systems.AddComponent<app::RestartScene>();
    // The button was made with the pop-ups and is connected here, once there is something to
    // restart with. The Ref is tested so that a late tap on a component that is gone does nothing.
    popups.restart->onClick.AddListener(restart, [target = platform::Ref<app::RestartScene>(restart)] {
        if (target) {
            target->restart();
        }
    });

    auto& gate = systems.AddComponent<app::LoadingController>();
    gate.loadingScreen = *loading.screen;
    gate.progress = *loading.progress;
    gate.progressText = *loading.progressText;
    gate.doingText = *loading.doingText;
    // The pop-up for a start that takes too long lives in the pop-up layer, above the loading
    // screen, so it can be seen while that screen is still up.
    gate.notLoading = *popups.notLoading;

    // Last: when the social network is already initialised (a reload), sign-in completes inside its
    // Start, and everyone who listens for that subscribes in a Start that must have run before.
    auto& facebook = systems.AddComponent<account::FacebookController>();
    facebook.loginPromptTemplate = *signIn.loginPrompt;
    facebook.logoutPromptTemplate = *signIn.logoutPrompt;
    facebook._guestWarningPopup = *signIn.guestWarning;
    facebook._facebookAccountWarning = *signIn.facebookAccountWarning;
    facebook.promptParent = *signIn.layer;
    facebook._loadingScreen = *signIn.upgradeLoadingScreen;
    // The settings, lobby and leaderboard screens give the profile picture its three places; the
    // picture is held by the artwork under its address, which the images name.
    facebook.pictureReceived = [&world](const std::string& name, const std::string& bytes) {
        auto picture = platform::render::PngFile::Decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!picture) {
            platform::log::Error("FB - the profile picture cannot be shown: {}", picture.error().message);
            return;
        }
        platform::render::ArtworkCatalog::Of(world).AddPicture(name, std::move(picture).value());
    };
    facebook._firstname = values.firstName();
    facebook._surname = values.surname();
    facebook._email = values.email();
    facebook._gameId = values.userId();
    facebook.preferences = &services.preferences();
    facebook.deviceServices = &services.device();
    facebook.social = services.social();
    facebook.http = &services.http();
    // The login button was built with the support screens, long before this component existed. One
    // button serves both directions, because it calls a toggle.
    screens.support.login->onClick.AddListener(
        facebook, [target = platform::Ref<account::FacebookController>(facebook)] {
            if (target) {
                target->LoginToggle();
            }
        });

    // Last: an ad covers everything, as an SDK's own screen would.
    if (auto* network = dynamic_cast<platform::ads::LocalAdNetwork*>(services.ads())) {
        BuildAdNetworkScreens(world, *network);
    }

    platform::log::Info("Scene built: {}", kMainScene);
}

}  // namespace scenes
