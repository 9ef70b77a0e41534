/*
 * Builds a playable lobby inside a test world, with a scripted backend, a fake ad facade and a
 * clock that tests set by hand. The helpers at the top make matching data: definitions, settings
 * and state answers that share the same card names. Start scripts an answer, raises the settings
 * event and runs two frames, after which tests read the result through the rig's pointers, Layout
 * and recorded. Settings, the chosen currency and the current card live in static fields, so the
 * rig clears them when built and again when destroyed, and only one rig may be alive at a time.
 */
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/Advert.h"
#include "app/loading/LoadingSpinnerController.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardDefinitions.h"
#include "cards/GameplayController.h"
#include "cards/SlotButton.h"
#include "cards/SlotMenuController.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "scenes/LobbyScreens.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"
#include "scenes/WalletScreens.h"
#include "wallet/CurrencyConroller.h"

namespace cards::testing {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kStateFunction = "korvane-dev-getState";
constexpr const char* kCurrencyFunction = "CurrencySelected";

// An ad facade that has a rewarded ad loaded when told, and remembers what it was asked.
class FakeAdvert : public platform::Behaviour<FakeAdvert, Pellum::Advert> {
  public:
    // LoadRewarded only counts the request and never sets this, so an ad becomes ready when the
    // test says so.
    bool loaded = false;
    int loadRequests = 0;
    int shows = 0;
    // Kept until the test calls it, so a test can look at the lobby between the start and the end
    // of an ad. It is empty before the first show, and calling it then throws.
    std::function<void()> success;

    bool IsRewardedLoaded() override { return loaded; }
    bool IsInterstitialLoaded() override { return false; }
    void LoadRewarded() override { ++loadRequests; }
    void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> /*onFail*/) override {
        ++shows;
        success = std::move(onSuccess);
    }
};

// The day comes last and defaults to the 5th, so At(18) is six in the evening and At(6, 0, 0, 6)
// is six the next morning.
inline platform::text::DateTime At(int hour, int minute = 0, int second = 0, int day = 5) {
    return platform::text::DateTime::FromParts(2024, 3, day, hour, minute, second).value();
}

// Cards "Card 1" to "Card 36", each with four token symbols and a money jackpot.
inline std::shared_ptr<CardDefinitions> TestDefinitions() {
    using Json = nlohmann::json;
    Json cards = Json::array();
    for (int card = 1; card <= 36; ++card) {
        const std::string base = "card" + std::to_string(card);
        Json rows = Json::array();
        for (int token : {5, 10, 20, 50}) {
            rows.push_back({{"rowImage", "icn_roller" + base + std::to_string(token)},
                            {"type", 1},
                            {"amount", token},
                            {"prizeWinner", false}});
        }
        rows.push_back({{"rowImage", "icn_roller" + base + "-jackpot"},
                        {"type", 0},
                        {"amount", 7},
                        {"prizeWinner", true}});
        Json color = {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}};
        cards.push_back({{"MachineName", "Card " + std::to_string(card)},
                         {"SpecificRows", rows},
                         {"glowingJackpotImage", "icn_winner" + base},
                         {"background", "bg_" + base},
                         {"title", "logo_" + base},
                         {"btnCover", "crd_" + base},
                         {"slotMachineColor", color},
                         {"spinBtnStandColor", color}});
    }
    // The cards are written out as text and parsed back, so the test data has to pass the parser's
    // own rules.
    auto parsed = CardDefinitions::Parse(cards.dump());
    EXPECT_TRUE(parsed.ok()) << parsed.error().message;
    return std::make_shared<CardDefinitions>(std::move(parsed).value());
}

inline backend::settings TestSettings() {
    backend::settings settings;
    settings.currencies = {{"USD", "$"}, {"GBP", "£"}};
    settings.refreshTimes = {"0600", "1800"};
    settings.objectsAfterAdWatched = 3;
    return settings;
}

// A card state answer: the named cards in order, those in `complete` already played.
inline User StateWith(const std::vector<std::string>& names, const std::string& currency = "USD",
                      int refreshesRemaining = 0, const std::set<std::string>& complete = {}) {
    User user;
    user.spinsDone = 42;
    user.coins = 1200;
    user.money = 1.5f;
    user.adsWatched = 3;
    user.currency = currency;
    user.state = std::make_shared<SlotsState>();
    user.state->refreshesRemaining = refreshesRemaining;
    // The list is optional in the state. Creating it here means that empty `names` still give a
    // state with machines, which differs from the answer without machines that the lobby rejects.
    user.state->machines.emplace();
    int prize = 100;
    for (const std::string& name : names) {
        Slot slot;
        slot.machineName = name;
        slot.isComplete = complete.count(name) > 0;
        // The prize follows the position and not the card's name: the first is worth 100, the
        // fourth 103.
        slot.mainPrize = prize++;
        slot.outcomes.resize(10);
        user.state->machines->push_back(slot);
    }
    user.state->winSequence = {{.amount = 0.25f, .spinNumber = 45}};
    return user;
}

// Both ends are included, so Cards(1, 7) gives seven names and Cards(3, 3) one. TestDefinitions
// knows only 1 to 36.
inline std::vector<std::string> Cards(int first, int last) {
    std::vector<std::string> names;
    for (int card = first; card <= last; ++card) {
        names.push_back("Card " + std::to_string(card));
    }
    return names;
}

// The lobby as the main scene builds it (its screens, the card play screen, the wallet bar and the
// currency choice) over a scripted backend, with the game settings already in and a clock of its own.
class LobbyRig {
  public:
    LobbyRig() {
        ResetStatics();
        // This has to follow ResetStatics, which empties the same field. The event announcing the
        // settings is left to Start, so a test can act before the first fetch.
        backend::GameSettings::gameSettings = TestSettings();

        // Built as a scene loads: every hook waits until the whole lobby is set up.
        world.BeginActivationBatch();
        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        aws = &systems.AddComponent<backend::AWS>();
        aws->IdentityPoolId = "eu-west-2:pool";
        aws->preferences = &preferences;
        // Whatever credentials are asked for, the same scripted object is returned, so all calls
        // are counted in one place.
        aws->lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return functions;
        };
        aws->sources.userId = [] {
            return std::string("player-1");
        };
        // Read from the member when called, so a test may change `guest` after the rig is built.
        aws->sources.signedInAsGuestOrApple = [this] {
            return guest;
        };
        // Each event becomes "location/description/number/second description". A missing last part
        // leaves the slash at the end, as in "Lobby/Refresh_Screen/2/".
        events = backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
            recorded.push_back(event.location + "/" + event.eventDescription + "/" +
                               platform::text::FormatGeneral(event.numberInfo) + "/" +
                               event.eventDescription2.value_or(""));
        });

        platform::GameObject& canvas = scenes::CreateCanvas(world, "Canvas");
        platform::GameObject& screens = scenes::CreateFullScreen(world, "Screens", canvas);
        // Without the slides between the menu and card play: screens change at once.
        auto& machine = screens.AddComponent<app::UiStateMachine>();
        menu = &scenes::CreateScreenState(world, "Menu", screens, "");
        machine.initialState = menu->gameObject();
        lobby = &scenes::BuildLobby(world, menu->gameObject(), values, definitions, preferences);
        gameplay = &scenes::BuildCardPlayScreen(world, screens, machine);
        lobby->gameplayScreen = *gameplay;
        // Running frames does not move this clock. A test crosses a refresh time by assigning
        // `now`.
        lobby->utcNow = [this] {
            return now;
        };
        advert = &systems.AddComponent<FakeAdvert>();
        lobby->_advert = *advert;

        scenes::WalletBar bar = scenes::BuildWalletBar(world, canvas, values);
        currencyIcon = bar.currencyIcon;
        chooser = &scenes::BuildCurrencyChoice(world, canvas, *currencyIcon);

        platform::GameObject& busy = world.CreateObject("Busy", &canvas);
        busyPanel = &world.CreateObject("Panel", &busy);
        // The controller sits on the parent and switches the child, so hiding the panel leaves the
        // controller's own object active.
        busy.AddComponent<app::LoadingSpinnerController>()._panel = *busyPanel;
        // The waiting hooks run from here, so every reference they use must have been assigned
        // above.
        world.EndActivationBatch();

        Frames();
    }
    // The members are still alive while this runs, so the static pointer to the current card is
    // cleared before the definitions it points into are gone.
    ~LobbyRig() { ResetStatics(); }

    // A static field that a test changes and that is missing from this list would carry its value
    // into the next test.
    static void ResetStatics() {
        SlotMenuController::userInfoIsDone = false;
        SlotMenuController::refreshesRemaining = 0;
        wallet::CurrencyConroller::currency.reset();
        wallet::CurrencyConroller::curencyImage.reset();
        wallet::CurrencyConroller::CurrencySelected.reset();
        backend::GameSettings::gameSettings.reset();
        backend::GameSettings::Done = false;
        backend::GameStatusChecker::AwsQualifier.clear();
        GameplayController::currentMachine = nullptr;
    }

    void Frames(int count = 1) { world.RunFrames(count, kFrame); }

    // The settings arrive, the lobby asks for the state, and `answer` comes back.
    void Start(const User& answer) {
        // The answer must be scripted before the event is raised, because the event is what sends
        // the lobby to fetch it.
        AnswerStateWith(answer);
        backend::GameSettings::GrabedSettings.Raise();
        Frames(2);
    }
    void AnswerStateWith(const User& answer) {
        functions->Answer(kStateFunction, platform::json::WriteGeneral(answer));
    }

    // The lobby screen is left and shown again.
    void ShowLobbyAgain() {
        gameplay->Enter();
        menu->Enter();
    }

    nlohmann::json LastPayloadOf(const char* function) const {
        auto payloads = functions->PayloadsOf(function);
        // A failed expectation does not stop the function, so the return below handles the empty
        // list itself instead of reading the last element of nothing.
        EXPECT_FALSE(payloads.empty()) << function;
        return payloads.empty() ? nlohmann::json() : nlohmann::json::parse(payloads.back());
    }

    platform::GameObject& pages() const { return *lobby->slotsContainersHolder; }
    // Paths start below the menu, so "Countdown/TimeLeft" works here, while the wallet bar has to
    // be looked up from the world.
    platform::GameObject* Find(const std::string& path) const { return menu->gameObject().Find(path); }

    // Every page as "name: card, card, ...", a column's cards in brackets.
    std::vector<std::string> Layout() const {
        std::vector<std::string> layout;
        for (const auto& page : pages().children()) {
            std::string line = page->name() + ":";
            // Children that are neither a column nor a card button add nothing, which is why the
            // disclaimer page reads as its name and a colon. Whether something is active is not
            // shown either.
            for (const auto& child : page->children()) {
                if (child->name() == "Vertical Spacing") {
                    line += " [";
                    for (const auto& inner : child->children()) {
                        // A line that still ends in the opening bracket gets no space, so two
                        // cards come out as "[Card 4 Card 5]".
                        line += (line.back() == '[' ? "" : " ") + inner->name();
                    }
                    line += "]";
                } else if (child->GetComponent<SlotButton>()) {
                    line += " " + child->name();
                }
            }
            layout.push_back(line);
        }
        return layout;
    }

    // Declared in the order they are needed, destroyed in reverse: the world goes before the values.
    platform::MemoryPreferenceStore preferences;
    app::ValueAssets values{preferences};
    platform::log::Capture log;
    platform::World world;
    // Needs the queue of the world, so it has to stay declared after it.
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> functions =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    std::shared_ptr<CardDefinitions> definitions = TestDefinitions();
    platform::text::DateTime now = At(12);
    bool guest = true;
    std::vector<std::string> recorded;
    platform::Connection events;

    // These pointers are set in the constructor and lead to objects the world owns, so they are
    // valid only while the world is.
    backend::AWS* aws = nullptr;
    SlotMenuController* lobby = nullptr;
    wallet::CurrencyConroller* chooser = nullptr;
    platform::State* menu = nullptr;
    platform::State* gameplay = nullptr;
    FakeAdvert* advert = nullptr;
    platform::ui::Image* currencyIcon = nullptr;
    platform::GameObject* busyPanel = nullptr;
};

}  // namespace cards::testing
