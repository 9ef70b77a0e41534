/*
 * Builds the card play screen in a bare world and asks its controller whether the shipped cards
 * can be dealt there. The card definitions come from a temporary data folder. For four currency
 * codes in turn, the test sets the static currency image, gives a card a made-up server state
 * holding the outcomes it must be able to show, and calls CheckPlayable. The image and the state
 * must be in place before that call and are taken away again afterwards.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "cards/CardDefinitions.h"
#include "cards/WinType.h"
#include "platform/engine/World.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/storage/TemporaryFolder.h"
#include "scenes/GameplayScreen.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"
#include "wallet/CurrencyConroller.h"

namespace scenes {
namespace {

// The shipped cards meet the card play screen's own symbols (the money symbol and the shared ones):
// every token amount a card's symbols pay, its jackpot and a loss can be dealt, in every currency.
TEST(GameplayScreenTest, EveryShippedCardCanBeDealtOnTheCardPlayScreen) {
    platform::storage_test::TemporaryFolder data;
    auto paths = platform::AppPaths::Create(data.Path());
    ASSERT_TRUE(paths.ok());
    auto definitions = cards::CardDefinitions::Load(*paths);
    ASSERT_TRUE(definitions.ok()) << definitions.error().message;

    platform::World world;
    platform::MemoryPreferenceStore preferences;
    app::ValueAssets values(preferences);
    platform::GameObject& screens = CreateFullScreen(world, "Screens", CreateCanvas(world, "Canvas"));
    auto& machine = screens.AddComponent<app::UiStateMachine>();
    GameplayScreen built = BuildGameplayScreen(world, screens, machine, values);

    for (const char* code : {"usd", "gbp", "eur", "aud"}) {
        // The money symbol follows the currency, so "usd" makes normalImage "symbol_usd", and the
        // cards are checked again under the next code.
        wallet::CurrencyConroller::curencyImage =
            wallet::CurencyImage{.name = code,
                                 .menuImages = "icon",
                                 .normalImage = std::string("symbol_") + code,
                                 .glowingImage = "glow"};
        for (const auto& card : definitions->machines()) {
            SCOPED_TRACE(card->MachineName + " in " + code);
            auto state = std::make_shared<cards::Slot>();
            // A jackpot and a loss are asked of whichever card is checked; the loop below adds its
            // token amounts. A card with three token rows, one of them marked prizeWinner, ends up
            // with 2 + 2 = 4 outcomes.
            state->outcomes = {{.winType = static_cast<int32_t>(cards::WinType::jackpot)},
                               {.winType = static_cast<int32_t>(cards::WinType::nothing)}};
            for (const cards::RowInformation& symbol : card->SpecificRows) {
                if (symbol.type == cards::PrizeType::tokens && !symbol.prizeWinner) {
                    state->outcomes.push_back(
                        {.amount = symbol.amount, .winType = static_cast<int32_t>(cards::WinType::tokens)});
                }
            }
            card->ServerInfo = state;
            const platform::Status playable = built.controller->CheckPlayable(*card);
            EXPECT_TRUE(playable.ok()) << playable.error().message;
            card->ServerInfo.reset();
        }
    }
    // This static outlives the test. The loop above uses EXPECT, so a card that fails the check
    // still lets the run get here.
    wallet::CurrencyConroller::curencyImage.reset();
    world.Shutdown();
}

}  // namespace
}  // namespace scenes
