/*
 * Steps the wallet bar's coin flight through game time at a fixed interval and checks which coins
 * appear, how long they last and when the new balances show. The fixture puts the bar and a
 * WalletController in one World over the same value assets, so announced amounts can be read back
 * from those assets. The static CurrencyConroller::currency decides which coin flies, so it is set
 * before each test body and cleared afterwards.
 */
#include "wallet/CurrencyAnimation.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/WalletAmountsChangedEvent.h"
#include "app/values/ValueAssets.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/Image.h"
#include "scenes/SceneCatalog.h"
#include "scenes/WalletScreens.h"
#include "wallet/CurrencyConroller.h"
#include "wallet/WalletController.h"

namespace wallet {
namespace {

constexpr double kStep = 0.05;

// The wallet bar with its coin flight, and the wallet keeping the balances.
class CurrencyAnimationTest : public ::testing::Test {
  protected:
    CurrencyAnimationTest() {
        CurrencyConroller::currency = backend::currency{"USD", "$"};
        world.BeginActivationBatch();
        platform::GameObject& canvas = scenes::CreateCanvas(world, "Canvas");
        coins = scenes::BuildWalletBar(world, canvas, values).coinFlight;
        auto& balances = world.CreateObject("Wallet").AddComponent<WalletController>();
        balances._tokens = values.tokens();
        balances._money = values.money();
        world.EndActivationBatch();
        world.RunFrames(1, kStep);
        // Starting balances that differ from every amount the tests announce, zero included, so a
        // later match proves that a change arrived.
        values.tokens().SetValue(5);
        values.money().SetValue(2.5f);
    }
    // The currency is static and would otherwise carry over into the next test in the same
    // process.
    ~CurrencyAnimationTest() override { CurrencyConroller::currency.reset(); }

    // Flying copies are told from other children by the "Coin " prefix. Templates carry it too, so
    // the count relies on them not being direct children here. Coins already marked for
    // destruction are still in the child list and must be skipped. The pointers are borrowed, so
    // callers fetch a new list for each frame.
    std::vector<platform::GameObject*> Coins() const {
        std::vector<platform::GameObject*> flying;
        for (const auto& child : coins->gameObject().children()) {
            if (child->name().starts_with("Coin ") && !child->IsDestroyPending()) {
                flying.push_back(child.get());
            }
        }
        return flying;
    }

    // Members are destroyed in reverse order: the world and its components go before the values
    // they refer to, and the values before the preferences they were built from.
    platform::MemoryPreferenceStore preferences;
    app::ValueAssets values{preferences};
    platform::World world;
    CurrencyAnimation* coins = nullptr;
};

TEST_F(CurrencyAnimationTest, FiveCoinsFlyAndTheBalancesAreAnnouncedAsTheLastSetsOff) {
    coins->newTotalToken = 77;
    coins->newTotalMoney = 3.25f;
    coins->DoAnimation(MovementEnd::money);

    // Each coin with when it was made and when it went, in game seconds after the start.
    struct Life {
        platform::Ref<platform::GameObject> coin;
        std::string name;
        double made;
        double gone = -1;
    };
    std::vector<Life> lives;
    double announcedAt = -1;
    bool midFlightSeen = false;
    // Each pass samples the state first and then advances one step, so all recorded times are
    // multiples of kStep. A coin first seen at 0.1 and first missing at 0.5 has lived 0.4.
    for (double elapsed = 0; elapsed < 1.2; elapsed += kStep) {
        const std::vector<platform::GameObject*> flying = Coins();
        for (platform::GameObject* coin : flying) {
            if (std::none_of(lives.begin(), lives.end(),
                             [&](const Life& life) { return life.coin == coin; })) {
                lives.push_back({coin, coin->name(), elapsed});
            }
            const platform::Vector2 at = coin->rectTransform()->anchoredPosition();
            // The bounds are strict and the flag accumulates, so one sample of one coin strictly
            // inside the rectangle is enough, while a coin resting at the origin never counts.
            midFlightSeen |= at.x > 0 && at.x < 300 && at.y > 0 && at.y < 890;
        }
        for (Life& life : lives) {
            if (life.gone < 0 && std::find(flying.begin(), flying.end(), life.coin.get()) == flying.end()) {
                life.gone = elapsed;
            }
        }
        if (announcedAt < 0 && values.tokens().Value() == 77) {
            announcedAt = elapsed;
        }
        world.RunFrames(1, kStep);
    }

    // Stops the test here on a wrong count, since front() and back() below need a non-empty list.
    ASSERT_EQ(lives.size(), 5u);
    std::vector<double> made;
    for (const Life& life : lives) {
        made.push_back(life.made);
        EXPECT_NEAR(life.gone - life.made, 0.4, 1e-6);
        EXPECT_EQ(life.name, "Coin coin_usd(Clone)");
    }
    std::sort(made.begin(), made.end());
    EXPECT_NEAR(made.back() - made.front(), 0.4, 1e-6);
    EXPECT_NEAR(announcedAt, 0.4, 1e-6);
    EXPECT_FLOAT_EQ(values.money().Value(), 3.25f);
    EXPECT_TRUE(midFlightSeen);
    EXPECT_EQ(coins->lastTemplate.get(), coins->coinTemplates[1].get());
}

// No frame runs in this test, so both the skip and the event must update the values before their
// calls return.
TEST_F(CurrencyAnimationTest, SkippingAnnouncesAtOnceAndZeroBalancesAreBalancesToo) {
    coins->newTotalToken = 9;
    coins->newTotalMoney = 0.5f;
    coins->SkipAnimation();
    EXPECT_EQ(values.tokens().Value(), 9);
    EXPECT_TRUE(Coins().empty());

    EventCallbacks::WalletAmountsChangedEvent(0, 0.0f).FireEvent();
    EXPECT_EQ(values.tokens().Value(), 0);
    EXPECT_EQ(values.money().Value(), 0.0f);
}

TEST_F(CurrencyAnimationTest, CoinsByCurrencyAndDestination) {
    struct Case {
        const char* currency;
        MovementEnd end;
        const char* coin;
    };
    const Case cases[] = {
        {"AUD", MovementEnd::money, "Coin coin_aud"},
        {"USD", MovementEnd::money, "Coin coin_usd"},
        {"EUR", MovementEnd::money, "Coin coin_eur"},
        {"GBP", MovementEnd::money, "Coin coin_gbp"},
        // Any other currency has no coin of its own.
        {"JPY", MovementEnd::money, "Coin coin_token"},
        {"GBP", MovementEnd::token, "Coin coin_token"},
    };
    // Only the code and the destination vary, as every row has the same symbol. The two GBP rows
    // show that a token destination overrides the currency's own coin.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.currency);
        CurrencyConroller::currency = backend::currency{test.currency, "?"};
        ASSERT_NE(coins->CoinTemplateFor(test.end), nullptr);
        EXPECT_EQ(coins->CoinTemplateFor(test.end)->name(), test.coin);
    }
}

}  // namespace
}  // namespace wallet
