/*
 * Wires the lobby, the card play screen, the wallet bar, the balances and the claim outbox into
 * one world, against a scripted backend that a test steers through plain members. The constructor
 * builds the scene in a single activation batch, marks the player as signed in and then connects
 * listeners that append to vectors. A test usually feeds cards in with ReceiveState, enters one
 * with OpenCard, spins, and compares those vectors with the screens' state. Time passes only when
 * a helper steps frames. Parts of the game keep their state in statics, so these are reset at both
 * ends of a test's life.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/events/PotentialAdEvent.h"
#include "app/events/SlotCompleteEvent.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "app/navigation/StateTransition.h"
#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/ConnectionChecker.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "cards/CardDealCheck.h"
#include "cards/CardDefinitions.h"
#include "cards/ClaimOutbox.h"
#include "cards/GameplayController.h"
#include "cards/SlotMenuController.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/ScriptedNetworkReachability.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/random/Random.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "promotions/Onboarding.h"
#include "scenes/GameplayScreen.h"
#include "scenes/LobbyScreens.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"
#include "scenes/WalletScreens.h"
#include "wallet/CurrencyConroller.h"
#include "wallet/WalletController.h"

namespace cards::testing {

using Json = nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kStateFunction = "korvane-dev-getState";
constexpr const char* kClaimFunction = "Korvane-ClaimRewards";
constexpr const char* kPlayer = "player-7";

// Every card of the rig has these symbols; the jackpot pays the card's main prize.
inline Json Definitions() {
    // Gives Card0 to Card7 five rows each: four of type 1 with the amounts 5, 15, 25 and 50, then
    // the jackpot. Image names are built from card and amount, so the second row of Card3 is
    // "Card3-15" and no two cards share a picture name.
    Json cards = Json::array();
    for (int card = 0; card < 8; ++card) {
        const std::string name = "Card" + std::to_string(card);
        Json rows = Json::array();
        for (int amount : {5, 15, 25, 50}) {
            rows.push_back(
                {{"rowImage", name + "-" + std::to_string(amount)}, {"type", 1}, {"amount", amount}});
        }
        // The row's own amount of 100 differs from the default mainPrize of 250 in Card(), so a
        // payout read from the wrong one of the two shows up as a different number.
        rows.push_back(
            {{"rowImage", name + "-jackpot"}, {"type", 0}, {"amount", 100}, {"prizeWinner", true}});
        cards.push_back({{"MachineName", name},
                         {"SpecificRows", rows},
                         {"glowingJackpotImage", name + "-glow"},
                         {"background", name + "-background"},
                         {"title", name + "-title"},
                         {"btnCover", name + "-cover"},
                         {"slotMachineColor", {{"r", 0.8}, {"g", 0.1}, {"b", 0.2}, {"a", 1}}},
                         {"spinBtnStandColor", {{"r", 0.1}, {"g", 0.9}, {"b", 0.3}, {"a", 1}}}});
    }
    return cards;
}

// With defaults this is an unplayed spin of winType 0 that pays nothing; Outcome(1, 5) is an
// unplayed spin of winType 1 with the amount 5.
inline Json Outcome(int winType, float amount = 0, bool claimed = false) {
    return {{"winType", winType}, {"amount", amount}, {"isClaimed", claimed}};
}

// The spin count and the isClaimed flags inside `outcomes` are passed on independently. A test
// that wants a half-played card has to set both so that they agree.
inline Json Card(const std::string& name, Json outcomes, int spinsDone = 0, int mainPrize = 250) {
    return {{"machineName", name},
            {"spinsDoneOnMachine", spinsDone},
            {"mainPrize", mainPrize},
            {"outcomes", std::move(outcomes)},
            {"fileName", name}};
}

// The main screens as the main scene has them (the lobby, the card play screen with its reels, the
// wallet with its coin flight, the currency component) over a scripted backend, in a world with 2D
// physics stepped frame by frame.
class CardPlayRig : public ::testing::Test {
  protected:
    CardPlayRig() {
        // Comes before everything else, because a static left over from an earlier test in the
        // same process would otherwise be seen by the components built below.
        ResetStatics();
        // ResetStatics has just emptied the settings, so they need a value again before the next
        // line reaches into them. USD is also the currency that ReceiveState gives the player.
        backend::GameSettings::gameSettings = backend::settings{};
        backend::GameSettings::gameSettings->currencies = {{.name = "USD", .symbol = "$"}};
        claimAnswer = {{"spinsDone", 0}, {"coins", 0}, {"money", 0}};
        // Each claim is recorded before failClaims is looked at, so refused claims show up in
        // `claims` too. A refusal leaves claimAnswer untouched.
        backend->Handle(kClaimFunction, [this](const platform::cloud::CloudInvokeRequest& request) {
            claims.push_back(Json::parse(request.payload));
            if (failClaims) {
                return platform::cloud::ScriptedCloudFunctions::FunctionError("claim refused");
            }
            // Counts on from the last received state: after ReceiveState with spinsDone 4, the
            // first paid claim is answered with 5 and the second with 6. Coins and money stay as
            // they are unless the test edits claimAnswer.
            claimAnswer["spinsDone"] = claimAnswer["spinsDone"].get<int>() + 1;
            return platform::cloud::ScriptedCloudFunctions::Ok(claimAnswer.dump());
        });
        backend->Answer("Framework-RecordEventBatch", "{}");

        auto definitions = CardDefinitions::Parse(Definitions().dump());
        // EXPECT rather than ASSERT, since gtest's fatal macros return from the enclosing function
        // and cannot be used in a constructor.
        EXPECT_TRUE(definitions.ok()) << (definitions.ok() ? "" : definitions.error().message);

        // All objects up to EndActivationBatch are wired as one batch, because references such as
        // outbox->preferences are assigned after AddComponent has already returned.
        world.BeginActivationBatch();
        platform::GameObject& canvas = scenes::CreateCanvas(world, "Canvas");
        platform::GameObject& screens = scenes::CreateFullScreen(world, "Screens", canvas);
        machine = &screens.AddComponent<app::UiStateMachine>();
        platform::State& menuState = scenes::CreateScreenState(world, "Menu", screens, "");
        menu = &menuState.gameObject();
        menu->AddComponent<app::StateTransition>()._targets = {*menu};
        machine->_menuScreen = *menu;
        machine->initialState = *menu;
        lobby = &scenes::BuildLobby(world, *menu, values,
                                    std::make_shared<CardDefinitions>(std::move(definitions).value()),
                                    preferences);
        scenes::GameplayScreen built = scenes::BuildGameplayScreen(world, screens, *machine, values);
        lobby->gameplayScreen = *built.screen;
        screen = &built.screen->gameObject();
        play = built.controller;
        // The controller and all payline spinners draw from one generator with a fixed seed. Runs
        // repeat exactly, but an extra draw in one of them shifts the numbers the others get.
        play->random = &random;
        for (const auto& payline : play->slots) {
            payline->spinner->random = &random;
        }
        scenes::WalletBar bar = scenes::BuildWalletBar(world, canvas, values);
        play->coinAnimations = *bar.coinFlight;
        scenes::BuildCurrencyChoice(world, canvas, *bar.currencyIcon);

        platform::GameObject& popups = world.CreateObject("Popups", &canvas);
        popups.AddComponent<platform::StateMachine>();
        offline = &scenes::CreateScreenState(world, "Offline", popups, "No internet connection");

        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        auto& aws = systems.AddComponent<backend::AWS>();
        aws.IdentityPoolId = "eu-west-2:pool";
        aws.preferences = &preferences;
        aws.deviceServices = &device;
        aws.sources.userId = [] {
            return std::string(kPlayer);
        };
        // Ignores both arguments and hands out the one scripted backend, so the answers set on
        // `backend` reach the client whatever credentials it asks with.
        aws.lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return backend;
        };
        auto& connection = systems.AddComponent<backend::ConnectionChecker>();
        connection._offlineScreen = *offline;
        connection.reachability = &network;
        auto& help = systems.AddComponent<backend::GameSettings>();
        // The template hangs under the world's templates and not under the canvas, which keeps it
        // out of the count in HelpScreensOpened.
        platform::GameObject& helpTemplate = world.CreateObject("HelpScreen", &world.templates());
        helpTemplate.AddComponent<promotions::Onboarding>();
        help.OnBoarding = helpTemplate;
        help.helpParent = canvas;
        helpParent = &canvas;
        auto& balances = systems.AddComponent<wallet::WalletController>();
        balances._tokens = values.tokens();
        balances._money = values.money();
        systems.AddComponent<CardDealCheck>().gameplay = *play;
        outbox = &systems.AddComponent<ClaimOutbox>();
        outbox->preferences = &preferences;
        outbox->coinAnimations = *bar.coinFlight;
        world.EndActivationBatch();
        // The player is signed in and known to the backend (the backend client's start forgets it):
        // claims go out at once.
        backend::AWS::userInitChecksComplete = true;

        // Connected after the batch has ended, so events raised while the scene is being activated
        // are not recorded, whereas those of the two frames below are.
        events = backend::AWS::OnEventData.Connect(
            [this](backend::EventData event) { recorded.push_back(std::move(event)); });
        completions = EventCallbacks::SlotCompleteEvent::Connect(
            [this](EventCallbacks::SlotCompleteEvent& event) { completed.push_back(event.Slot); });
        adMoments = EventCallbacks::PotentialAdEvent::Connect(
            [this](EventCallbacks::PotentialAdEvent& event) { placements.push_back(event.PlacementName); });
        walletChanges = EventCallbacks::WalletAmountsChangedEvent::Connect(
            [this](EventCallbacks::WalletAmountsChangedEvent& event) {
                announced.push_back({event.tokens, event.money});
            });
        Frames(2);
    }

    ~CardPlayRig() override {
        // The world is declared before the preferences, the network, the device services and the
        // random generator, and would therefore be destroyed after them. Shutting it down here
        // ends the components while the objects they point to still exist. The statics are cleared
        // afterwards, so that values written during the shutdown go too.
        world.Shutdown();
        ResetStatics();
        backend::AWS::userInitChecksComplete = false;
    }

    // Leaves out userInitChecksComplete, which the constructor sets once the batch has ended and
    // the destructor clears itself.
    static void ResetStatics() {
        GameplayController::currentMachine = nullptr;
        app::UiStateMachine::isAnimating = false;
        backend::GameStatusChecker::UseAdTriggers = false;
        backend::GameStatusChecker::AwsQualifier.clear();
        backend::GameSettings::gameSettings.reset();
        wallet::CurrencyConroller::currency.reset();
        wallet::CurrencyConroller::curencyImage.reset();
        wallet::CurrencyConroller::CurrencySelected.reset();
        SlotMenuController::userInfoIsDone = false;
    }

    void Frames(int count) { world.RunFrames(count, kFrame); }
    // Rounds to the nearest frame: 0.5 s is 30 frames. Without the added 0.5, a quotient that
    // lands just under a whole number would lose a frame in the cast.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    // Frames until the condition holds; fails the test when the watchdog runs out.
    int RunUntil(const std::function<bool()>& condition, int watchdogFrames = 3000) {
        // Steps before it checks, so at least one frame passes even when the condition already
        // holds, and the result is then 1. The default watchdog is 50 s of game time. Running out
        // is a non-fatal failure, so the caller carries on.
        for (int frame = 1; frame <= watchdogFrames; ++frame) {
            world.Step(kFrame);
            if (condition()) {
                return frame;
            }
        }
        ADD_FAILURE() << "still waiting after " << watchdogFrames << " frames";
        return watchdogFrames;
    }

    // The lobby receives today's cards (the player's total spin count is `spinsDone`).
    void ReceiveState(Json machines, Json winSequence = Json::array(), int spinsDone = 0) {
        const Json user = {{"spinsDone", spinsDone},
                           {"coins", 40},
                           {"money", 1.5},
                           {"currency", "USD"},
                           {"state",
                            {{"refreshesRemaining", 0},
                             {"machines", std::move(machines)},
                             {"winSequence", std::move(winSequence)}}}};
        // Claims answered from now on continue from the same totals the state shows, so the wallet
        // does not jump back to older numbers.
        claimAnswer = {{"spinsDone", spinsDone}, {"coins", 40}, {"money", 1.5}};
        backend->Answer(kStateFunction, user.dump());
        lobby->FetchCardState(true);
        RunUntil([this] { return !lobby->isFetchingState; });
        Frames(2);
    }

    // Gives null when the lobby shows no button for the name, which OpenCard turns into a failure.
    platform::GameObject* ButtonOf(const std::string& name) const {
        for (const auto& [definition, button] : lobby->buttons()) {
            if (definition->MachineName == name) {
                return button.get();
            }
        }
        return nullptr;
    }

    // Taps the card's lobby button and waits until the card play screen has slid in.
    void OpenCard(const std::string& name) {
        platform::GameObject* button = ButtonOf(name);
        // A fatal failure ends this helper but not the test that called it; gtest lets the test
        // body go on.
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->GetComponent<platform::ui::Button>()->Click());
        RunUntil([this] { return machine->currentState() == screen; }, 300);
    }

    bool PressSpin() { return play->spinBtn->Click(); }

    // Spins and waits until the result has been read.
    void SpinToResult() {
        ASSERT_TRUE(PressSpin());
        // The wait below relies on `played` being set by the press itself. If it were still false
        // here, RunUntil would return after one frame, before any result had been read.
        ASSERT_TRUE(play->played);
        RunUntil([this] { return !play->played; });
    }

    // Asks for both conditions, so a test waiting on it does not go on while the card screen is
    // still active.
    bool BackInTheLobby() const { return machine->currentState() == menu && !screen->activeSelf(); }

    // The reference points into the lobby's own state, so a change made through it is seen by the
    // game. Needs a received state, and should be looked up again after the next ReceiveState. An
    // unknown name throws, as there is no reference to return.
    Slot& StateOf(const std::string& name) const {
        for (Slot& slot : *lobby->slotStates->machines) {
            if (slot.machineName == name) {
                return slot;
            }
        }
        throw std::logic_error("no card " + name);
    }

    std::vector<std::string> Paylines() const {
        std::vector<std::string> names;
        for (const auto& payline : play->slots) {
            // A payline without an image still gets an entry, which keeps the indices in step with
            // play->slots.
            names.push_back(payline->currentImage ? payline->currentImage->nameImage : "(none)");
        }
        return names;
    }

    // The pointers lead into `recorded`, which may move its elements when another event arrives.
    // Read them before running more frames.
    std::vector<const backend::EventData*> EventsNamed(const std::string& description) const {
        std::vector<const backend::EventData*> found;
        for (const auto& event : recorded) {
            if (event.eventDescription == description) {
                found.push_back(&event);
            }
        }
        return found;
    }

    size_t HelpScreensOpened() const {
        size_t count = 0;
        for (const auto& child : helpParent->children()) {
            count += child->GetComponent<promotions::Onboarding>() ? 1 : 0;
        }
        return count;
    }

    // Declared ahead of the world, so it captures what is logged while the world is built and
    // while it is torn down.
    platform::log::Capture log;
    platform::World world;
    platform::physics::PhysicsSystem2D& physics = world.AddSystem<platform::physics::PhysicsSystem2D>();
    platform::MemoryPreferenceStore preferences;
    app::ValueAssets values{preferences};
    // Needs the world's main thread queue, so it has to be declared after `world`. It is shared
    // because the client factory returns it by shared pointer.
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> backend =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    platform::net::ScriptedNetworkReachability network;
    platform::device::ScriptedDeviceServices device;
    platform::Random random{7};

    // These pointers are set by the constructor and refer to objects that belong to the world;
    // they must not be used once it has shut down.
    app::UiStateMachine* machine = nullptr;
    platform::GameObject* menu = nullptr;
    platform::GameObject* screen = nullptr;
    platform::GameObject* helpParent = nullptr;
    platform::State* offline = nullptr;
    SlotMenuController* lobby = nullptr;
    GameplayController* play = nullptr;
    ClaimOutbox* outbox = nullptr;

    Json claimAnswer;
    bool failClaims = false;
    std::vector<Json> claims;
    std::vector<backend::EventData> recorded;
    std::vector<const SlotMachine*> completed;
    std::vector<std::string> placements;
    std::vector<std::pair<int, float>> announced;

  private:
    // Declared last and so destroyed first: the handlers write into the vectors above, which have
    // to outlive the connections.
    platform::Connection events;
    platform::Connection completions;
    platform::Connection adMoments;
    platform::Connection walletChanges;
};

}  // namespace cards::testing
