#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/BottomReset.h"
#include "cards/ImageInfo.h"
#include "cards/SlotController.h"
#include "cards/SlotSpinner.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/random/Random.h"
#include "platform/ui/Image.h"
#include "scenes/Reels.h"
#include "scenes/SceneCatalog.h"

namespace cards {
namespace {

using platform::GameObject;

// The frame rate the lobby fixes; reel movement is counted in frames.
constexpr double kFrame = 1.0 / 60.0;
// Far more than the longest spin (two loops of a long strip, the approach and the settle).
constexpr int kWatchdogFrames = 4000;

std::vector<RowInformation> Symbols(int count) {
    std::vector<RowInformation> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({.rowImage = "symbol" + std::to_string(i),
                        .type = i % 2 == 0 ? PrizeType::tokens : PrizeType::money,
                        .amount = static_cast<float>(i + 1),
                        .prizeWinner = i == 0});
    }
    return rows;
}

// On a reset line: counts the restart row's arrivals, which are the reel's loop passes.
class PassCounter : public platform::Behaviour<PassCounter> {
  public:
    int passes = 0;

  protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override {
        if (other.GetComponent<BottomReset>()) {
            ++passes;
        }
    }
};

// At every rendered frame, notes whether each reel's strip covers its window.
class WindowWatch : public platform::EngineSystem {
  public:
    std::vector<scenes::Reel> reels;
    int uncoveredFrames = 0;

    void Render(platform::World& /*world*/) override {
        for (const scenes::Reel& reel : reels) {
            if (reel.spinner->gameObject().childCount() == 0) {
                continue;
            }
            platform::Rect strip = reel.spinner->rectTransform()->worldRect();
            platform::Rect window = reel.window->rectTransform()->worldRect();
            if (strip.min.y > window.min.y || strip.max().y < window.max().y) {
                ++uncoveredFrames;
            }
        }
    }
};

class SlotSpinnerTest : public ::testing::Test {
  protected:
    scenes::Reel MakeReel(const std::string& name, float x) {
        scenes::Reel reel = scenes::BuildReel(world, canvas, name, {x, 0});
        reel.spinner->random = &random;
        reel.resetLine->AddComponent<PassCounter>();
        watch.reels.push_back(reel);
        return reel;
    }
    static int Passes(const scenes::Reel& reel) {
        return reel.resetLine->GetComponent<PassCounter>()->passes;
    }
    static void ResetPasses(const scenes::Reel& reel) {
        reel.resetLine->GetComponent<PassCounter>()->passes = 0;
    }
    static std::string OnPayline(const scenes::Reel& reel) {
        return reel.payline->currentImage ? reel.payline->currentImage->nameImage : "(nothing)";
    }
    // Lets a physics step see where the strips are now (at 60 frames a second a frame may have none).
    void Settle() { world.RunFrames(2, kFrame); }
    // Frames until every reel has stopped; fails the test when the watchdog runs out.
    int RunUntilStopped(const std::vector<scenes::Reel>& reels) {
        for (int frame = 1; frame <= kWatchdogFrames; ++frame) {
            world.Step(kFrame);
            if (std::none_of(reels.begin(), reels.end(),
                             [](const scenes::Reel& r) { return r.spinner->spinning; })) {
                return frame;
            }
        }
        ADD_FAILURE() << "the reels were still spinning after " << kWatchdogFrames << " frames";
        return kWatchdogFrames;
    }
    static const ImageInfo& RowInfo(const scenes::Reel& reel, size_t row) {
        return *reel.spinner->gameObject().GetChild(row)->GetComponent<ImageInfo>();
    }

    platform::World world;
    platform::physics::PhysicsSystem2D& physics = world.AddSystem<platform::physics::PhysicsSystem2D>();
    WindowWatch& watch = world.AddSystem<WindowWatch>();
    GameObject& canvas = scenes::CreateCanvas(world, "Canvas");
    platform::Random random{20240601};
};

TEST_F(SlotSpinnerTest, EightSymbolsMakeElevenRowsWhoseStopsPutEachNamedRowOnThePayline) {
    EXPECT_EQ(SlotSpinner::StartOffset(1), -225);
    EXPECT_EQ(SlotSpinner::StopOffset(0), -226);
    EXPECT_EQ(SlotSpinner::StopOffset(3), -676);

    scenes::Reel reel = MakeReel("Reel", 0);
    std::vector<RowInformation> rows = Symbols(8);
    const std::vector<RowInformation> original = rows;
    ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());

    // The caller's list is shuffled in place: the same symbols, and the strip follows its new order.
    EXPECT_TRUE(std::is_permutation(rows.begin(), rows.end(), original.begin(), original.end()));
    GameObject& strip = reel.spinner->gameObject();
    ASSERT_EQ(strip.childCount(), 11U);
    for (size_t row = 0; row < 11; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const size_t symbol = row < 8 ? row : row - 8;  // the last three rows repeat the first three
        EXPECT_EQ(RowInfo(reel, row).nameImage, rows[symbol].rowImage);
        EXPECT_EQ(RowInfo(reel, row).info, rows[symbol]);
        EXPECT_EQ(strip.GetChild(row)->GetComponent<platform::ui::Image>()->sprite, rows[symbol].rowImage);
        EXPECT_EQ(strip.GetChild(row)->GetComponent<BottomReset>() != nullptr, row == 1) << "the restart row";
    }
    const std::vector<std::string>& names = reel.spinner->rowSpritesNames;
    ASSERT_EQ(names.size(), 8U);
    EXPECT_EQ(names[0], rows[1].rowImage) << "index 0 names the copy of the second symbol";

    const float start = reel.spinner->offset();
    EXPECT_TRUE(start <= -225 && static_cast<int>(-start - 75) % 150 == 0) << start;

    // Every stop offset puts the row that its name list entry names (row n + 1 - k) on the payline.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("stop " + std::to_string(k));
        reel.spinner->SetOffset(static_cast<float>(SlotSpinner::StopOffset(k)));
        Settle();
        ASSERT_TRUE(reel.payline->currentImage);
        EXPECT_EQ(&reel.payline->currentImage->gameObject(), strip.GetChild(static_cast<size_t>(9 - k)));
        EXPECT_EQ(OnPayline(reel), names[static_cast<size_t>(k)]);
    }
}

TEST_F(SlotSpinnerTest, StartOffsetsCoverEveryRowButTheLast) {
    scenes::Reel reel = MakeReel("Reel", 0);
    std::vector<RowInformation> rows = Symbols(8);
    std::set<int> rowsAbove;
    for (int setUp = 0; setUp < 200; ++setUp) {
        ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
        ASSERT_EQ(reel.spinner->gameObject().childCount(), 11U) << "a new set-up replaces the old rows";
        rowsAbove.insert((static_cast<int>(-reel.spinner->offset()) - 75) / 150);
    }
    EXPECT_EQ(rowsAbove, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Every symbol of strips of several lengths, from several rests: the reel passes the reset line exactly
// twice (never stopping before the second pass, never jumping while it stops), ends exactly on the stop
// offset with the wanted symbol on the payline, and never uncovers its window.
TEST_F(SlotSpinnerTest, EverySpinLoopsTwiceAndEndsExactlyOnTheWantedSymbol) {
    for (int count : {3, 6, 8, 14}) {
        for (uint32_t seed : {1U, 2U, 3U, 4U}) {
            SCOPED_TRACE(std::to_string(count) + " symbols, seed " + std::to_string(seed));
            random.Seed(seed);
            scenes::Reel reel = MakeReel("Reel" + std::to_string(count) + "_" + std::to_string(seed), 0);
            std::vector<RowInformation> rows = Symbols(count);
            ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
            Settle();
            for (const RowInformation& symbol : rows) {
                SCOPED_TRACE(symbol.rowImage);
                ResetPasses(reel);
                ASSERT_TRUE(reel.spinner->StartSpin(symbol.rowImage).ok());
                RunUntilStopped({reel});
                const auto& names = reel.spinner->rowSpritesNames;
                const int k =
                    static_cast<int>(std::find(names.begin(), names.end(), symbol.rowImage) - names.begin());
                EXPECT_EQ(reel.spinner->offset(), static_cast<float>(SlotSpinner::StopOffset(k)));
                EXPECT_EQ(Passes(reel), 2);
                Settle();
                EXPECT_EQ(OnPayline(reel), symbol.rowImage);
            }
            reel.window->SetActive(false);
        }
    }
    EXPECT_EQ(watch.uncoveredFrames, 0);
}

TEST_F(SlotSpinnerTest, ThreeReelsFromOneListStartedApartStopOnTheirChosenSymbols) {
    std::vector<scenes::Reel> reels = {MakeReel("Left", -200), MakeReel("Middle", 0), MakeReel("Right", 200)};
    std::vector<RowInformation> rows = Symbols(8);
    std::vector<std::vector<std::string>> orders;
    for (const scenes::Reel& reel : reels) {
        ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
        orders.push_back(reel.spinner->rowSpritesNames);
    }
    EXPECT_FALSE(orders[0] == orders[1] && orders[1] == orders[2]) << "each reel gets its own order";
    Settle();

    // As card play deals them: indexes into the list as the last set-up left it.
    const std::vector<std::string> wanted = {rows[5].rowImage, rows[2].rowImage, rows[5].rowImage};
    for (size_t reel = 0; reel < reels.size(); ++reel) {
        ASSERT_TRUE(reels[reel].spinner->StartSpin(wanted[reel]).ok());
        world.RunFrames(12, kFrame);  // 0.2 s
    }
    RunUntilStopped(reels);
    Settle();
    for (size_t reel = 0; reel < reels.size(); ++reel) {
        EXPECT_EQ(OnPayline(reels[reel]), wanted[reel]) << "reel " << reel;
    }
}

TEST_F(SlotSpinnerTest, RefusedRequestsLeaveTheReelAsItWas) {
    scenes::Reel reel = MakeReel("Reel", 0);
    std::vector<RowInformation> two = Symbols(2);
    EXPECT_FALSE(reel.spinner->SetUpRows(two).ok());
    EXPECT_EQ(reel.spinner->gameObject().childCount(), 0U);

    std::vector<RowInformation> rows = Symbols(6);
    ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
    const float rest = reel.spinner->offset();
    platform::Status unknown = reel.spinner->StartSpin("symbol6");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().message.find("symbol6"), std::string::npos);
    EXPECT_FALSE(reel.spinner->spinning);

    ASSERT_TRUE(reel.spinner->StartSpin("symbol2").ok());
    EXPECT_FALSE(reel.spinner->StartSpin("symbol3").ok()) << "one spin at a time";
    world.RunFrames(30, kFrame);
    EXPECT_NE(reel.spinner->offset(), rest);

    // Clearing mid-spin ends the spin with the rows.
    reel.spinner->ClearRows();
    EXPECT_EQ(reel.spinner->gameObject().childCount(), 0U);
    EXPECT_TRUE(reel.spinner->rowSpritesNames.empty());
    EXPECT_FALSE(reel.spinner->spinning);
    world.RunFrames(5, kFrame);
    EXPECT_FALSE(reel.payline->currentImage);

    // A reel hidden mid-spin stops for good and says so; a hidden reel cannot start.
    ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
    ASSERT_TRUE(reel.spinner->StartSpin("symbol2").ok());
    world.RunFrames(3, kFrame);
    reel.window->SetActive(false);
    EXPECT_FALSE(reel.spinner->spinning);
    EXPECT_FALSE(reel.spinner->StartSpin("symbol2").ok());
}

}  // namespace
}  // namespace cards
