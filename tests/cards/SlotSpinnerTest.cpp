#include <algorithm>
#include <cmath>
#include <optional>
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

// At every rendered frame, notes whether each reel's strip covers its window, and how each jump since
// the frame before compares with a whole loop: one frame holds one move of at most 79 units, so a
// seamless jump shows as a loop give or take that move.
class WindowWatch : public platform::EngineSystem {
  public:
    static constexpr float kTopSpeed = 79;

    std::vector<scenes::Reel> reels;
    int uncoveredFrames = 0;
    int jumps = 0;
    int roughJumps = 0;

    void Render(platform::World& /*world*/) override {
        lastOffsets_.resize(reels.size());
        for (size_t index = 0; index < reels.size(); ++index) {
            const scenes::Reel& reel = reels[index];
            if (reel.spinner->gameObject().childCount() == 0) {
                lastOffsets_[index].reset();
                continue;
            }
            platform::Rect strip = reel.spinner->rectTransform()->worldRect();
            platform::Rect window = reel.window->rectTransform()->worldRect();
            if (strip.min.y > window.min.y || strip.max().y < window.max().y) {
                ++uncoveredFrames;
            }
            const float offset = reel.spinner->offset();
            // Up at the reset line, or back down when a reel that jumped while stopping snaps to its stop.
            const float moved = lastOffsets_[index] ? std::abs(offset - *lastOffsets_[index]) : 0;
            if (moved > SlotSpinner::kRowPitch) {
                ++jumps;
                if (std::abs(moved - static_cast<float>(reel.spinner->loopLength())) > kTopSpeed) {
                    ++roughJumps;
                }
            }
            lastOffsets_[index] = offset;
        }
    }

  private:
    std::vector<std::optional<float>> lastOffsets_;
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
    // The pictures seen through the reel's window, sampled from its top edge to its bottom edge; a
    // sample above or below the strip sees nothing.
    static std::vector<std::string> Visible(const scenes::Reel& reel) {
        constexpr int kSamples = 16;
        const platform::Rect window = reel.window->rectTransform()->worldRect();
        const GameObject& strip = reel.spinner->gameObject();
        std::vector<std::string> seen;
        for (int sample = 0; sample < kSamples; ++sample) {
            const float y = window.max().y - window.size.y * (static_cast<float>(sample) + 0.5f) / kSamples;
            std::string picture = "(nothing)";
            for (size_t row = 0; row < strip.childCount(); ++row) {
                const platform::Rect rect = strip.GetChild(row)->rectTransform()->worldRect();
                if (rect.min.y <= y && y < rect.max().y) {
                    picture = strip.GetChild(row)->GetComponent<ImageInfo>()->nameImage;
                }
            }
            seen.push_back(picture);
        }
        return seen;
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

// The restart row reaches the reset line at some physics step, up to two frames' moves at full speed
// after it first touched the line: wherever it is caught, the strip jumps back by whole loops and the
// window shows the same pictures after the jump as before it.
// Art from a loaded bundle changes what a symbol's rows show, never the name that stops and payline
// reads compare.
TEST_F(SlotSpinnerTest, RowsShowTheLoadedPictureOfTheirSymbolAndKeepItsName) {
    scenes::Reel reel = MakeReel("Reel", 0);
    std::vector<RowInformation> rows = Symbols(4);
    reel.spinner->shownPictures = {{rows[0].rowImage, "icn_rollergoldA"}};
    const std::string replaced = rows[0].rowImage;
    ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
    GameObject& strip = reel.spinner->gameObject();
    for (size_t row = 0; row < strip.childCount(); ++row) {
        const ImageInfo& info = RowInfo(reel, row);
        EXPECT_EQ(strip.GetChild(row)->GetComponent<platform::ui::Image>()->sprite,
                  info.nameImage == replaced ? "icn_rollergoldA" : info.nameImage);
        EXPECT_NE(info.nameImage, "icn_rollergoldA");
    }
}

TEST_F(SlotSpinnerTest, TheJumpBackAtTheResetLineShowsTheSamePictures) {
    const float lineTop = scenes::reel::kResetLineTop;
    for (int count : {3, 8, 14}) {
        scenes::Reel reel = MakeReel("Reel" + std::to_string(count), 0);
        std::vector<RowInformation> rows = Symbols(count);
        ASSERT_TRUE(reel.spinner->SetUpRows(rows).ok());
        const int stripRows = count + 3;
        for (float past : {1.0f, 30.0f, 79.0f, 120.0f, 158.0f}) {
            SCOPED_TRACE(std::to_string(count) + " symbols, caught " + std::to_string(past) +
                         " past the line");
            // Well clear of the line first, so that reaching it is a new contact.
            reel.spinner->SetOffset(static_cast<float>(SlotSpinner::StopOffset(1)));
            Settle();
            reel.spinner->spinsDone = 0;
            // The restart row (row 1) hangs 150 × (rows − 2) above the strip's bottom edge.
            const float caught =
                lineTop - past - static_cast<float>(SlotSpinner::kRowPitch * (stripRows - 2));
            reel.spinner->SetOffset(caught);
            const std::vector<std::string> before = Visible(reel);
            // Up to the first frame with a physics step; the reel is idle, so nothing else moves.
            for (const int64_t steps = world.time().fixedStepCount();
                 world.time().fixedStepCount() == steps;) {
                world.Step(kFrame);
            }
            EXPECT_EQ(reel.spinner->spinsDone, 1) << "the line was reached once";
            EXPECT_EQ(reel.spinner->offset() - caught, static_cast<float>(SlotSpinner::kRowPitch * count))
                << "one loop back";
            EXPECT_EQ(Visible(reel), before);
        }
        reel.window->SetActive(false);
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

// Every symbol of strips of several lengths, from several rests: the reel passes the reset line twice
// before it heads for its stop, ends exactly on the stop offset with the wanted symbol on the payline,
// never uncovers its window, and jumps back seamlessly every time. A third pass comes only for the two
// stops beside the restart row: the first stop (index 0) can lie just above where the second jump
// lands, and the reel then heads for the same picture a loop further down; the last one's overshoot
// can take the restart row down to the line.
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
                if (k == 0 || k == count - 1) {
                    EXPECT_TRUE(Passes(reel) == 2 || Passes(reel) == 3) << Passes(reel);
                } else {
                    EXPECT_EQ(Passes(reel), 2) << "stop " << k;
                }
                Settle();
                EXPECT_EQ(OnPayline(reel), symbol.rowImage);
            }
            reel.window->SetActive(false);
        }
    }
    EXPECT_EQ(watch.uncoveredFrames, 0);
    EXPECT_GE(watch.jumps, 2 * (3 + 6 + 8 + 14) * 4);
    EXPECT_EQ(watch.roughJumps, 0);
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
