/*
 * Plays animation sequences in a real world with a fixed frame length and checks positions,
 * scales, opacities and completion times at chosen frames. Steps are assembled from small helpers,
 * the sequence sits on the holder object, and its completions are recorded with the game time at
 * which they came. Elapsed time is the number of frames divided by 32, so 16 frames are half a
 * second. The tests cover the timing of starts, the individual tween types, skipped tweens,
 * restoring and destroying at the end, and overlapping runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/animation/AnimationSequence.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::TransformKind;
using platform::Vector2;
using platform::Vector3;
using platform::ui::CanvasGroup;

// 1/32-second frames keep the elapsed times exact.
constexpr double kFrame = 1.0 / 32;

// Leaves the start and end values at their defaults for the caller to fill in. A null target suits
// repeater steps, whose targets come from the step itself.
TweenData Tween(TweenType type, GameObject* target = nullptr, float duration = 1, float delay = 0) {
    TweenData data;
    data.Target = target;
    data.TweenType = type;
    data.Duration = duration;
    data.Delay = delay;
    return data;
}

// A step that plays its tweens on their own targets.
Step PlainStep(std::vector<TweenData> tweens) {
    Step step;
    step.TweenData = std::move(tweens);
    return step;
}

class AnimationSequenceTest : public ::testing::Test {
  protected:
    // The initialisers use the world and then the canvas, so the three members have to stay
    // declared in this order.
    AnimationSequenceTest()
        : canvas(world.CreateObject("Canvas")), holder(world.CreateObject("Sequence", &canvas)) {
        canvas.rectTransform()->SetSizeDelta({1080, 1920});
    }

    // Puts the component on the holder and fills it in afterwards. A test that sets flags such as
    // _playOnEnable has to hide the holder first, so that enabling happens once everything is set.
    AnimationSequence& Sequence(std::vector<Step> steps) {
        auto& sequence = holder.AddComponent<AnimationSequence>();
        sequence._steps = std::move(steps);
        sequence.OnComplete.AddListener([this] { completions.push_back(world.time().timeAsDouble()); });
        return sequence;
    }

    // A screen rectangle with a group opacity.
    GameObject& Panel(const char* name) {
        GameObject& panel = world.CreateObject(name, &canvas);
        // A position and an opacity that the tweens here neither start from nor end at, so a
        // restored panel can be told from one that was never put back.
        panel.rectTransform()->SetAnchoredPosition({7, 7});
        panel.AddComponent<CanvasGroup>().alpha = 0.3f;
        return panel;
    }
    // Has no rect transform and no parent, which suits world-position tweens and makes the
    // anchored ones fail.
    GameObject& Plain(const char* name) { return world.CreateObject(name, nullptr, TransformKind::Plain); }

    void Frames(int count) { world.RunFrames(count, kFrame); }

    platform::World world;
    GameObject& canvas;
    GameObject& holder;
    // Game time of every OnComplete.
    std::vector<double> completions;
};

// A repeater plays its whole list of tweens on each target. The start delay is the step's delay,
// plus the target's index times the delay between cycles, plus the tween's own delay. For the
// third target's scale that is 0.5 + 2 * 0.1 + 0.05 = 0.75 seconds.
TEST_F(AnimationSequenceTest, RepeaterStaggersItsTargetsAndCompletesAfterTheLastTween) {
    std::vector<GameObject*> targets = {&Panel("A"), &Panel("B"), &Panel("C")};
    Step step;
    step.Repeater = true;
    step.Delay = 0.5f;
    step.DelayBetweenCycles = 0.1f;
    step.Targets = {*targets[0], *targets[1], *targets[2]};
    TweenData move = Tween(TweenType::AnchoredPositionAbsolute);
    move.EndPos = {100, 0};
    TweenData grow = Tween(TweenType::Scale, nullptr, 1, 0.05f);
    grow.EndScale = {1, 1, 1};
    step.TweenData = {move, grow};
    AnimationSequence& sequence = Sequence({step});

    sequence.DoSequence();
    // Three targets times two tweens, known as soon as the sequence has been started.
    EXPECT_EQ(sequence.tweensToComplete, 6);
    Frames(32);  // one second: every tween has begun, none has ended
    // Linear tweens of one second: the delay each started after is read back from its progress.
    struct Expected {
        float moveDelay;
        float growDelay;
    };
    const Expected expected[] = {{0.5f, 0.55f}, {0.6f, 0.65f}, {0.7f, 0.75f}};
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]->name());
        // After one second a linear tween has covered 1 minus its delay. Panel A stands at x = 50,
        // so 1 - 50 / 100 gives back its delay of 0.5.
        EXPECT_NEAR(1 - targets[i]->rectTransform()->anchoredPosition().x / 100, expected[i].moveDelay, 1e-4);
        EXPECT_NEAR(1 - targets[i]->transform().localScale().x, expected[i].growDelay, 1e-4);
    }

    // 55 frames in total. The third target's move ended at 1.7 seconds, while its scale runs until
    // 1.75.
    Frames(23);  // 1.71875 s: only the last target's scale is still running
    EXPECT_EQ(sequence.tweensCompleted, 5);
    EXPECT_TRUE(completions.empty());
    Frames(2);
    EXPECT_EQ(sequence.tweensCompleted, 6);
    ASSERT_EQ(completions.size(), 1u);
    // The last tween ends at 0.75 + 1 seconds. One frame of tolerance allows for float rounding in
    // the summed delays, which could push the end just past a frame.
    EXPECT_NEAR(completions[0], 1.75, kFrame + 1e-6);
}

struct TypeCase {
    const char* name;
    TweenType type;
    // Expected value half-way through a one-second tween; the next field is the value when it has
    // ended.
    Vector3 mid;
    Vector3 end;
};

// What each type moves, read as a vector: scale, world position, anchored position or (alpha, 0, 0).
class AnimationSequenceTypeTest : public AnimationSequenceTest,
                                  public ::testing::WithParamInterface<TypeCase> {
  protected:
    Vector3 Read(TweenType type, GameObject& target) {
        switch (type) {
            case TweenType::Scale:
                return target.transform().localScale();
            case TweenType::Position:
                // World position, because the target's parent stands at x = 100: the expected 5
                // half-way is a local x of -95, so a tween that moved the local position would
                // fail.
                return target.transform().position();
            case TweenType::AnchoredPositionAbsolute:
            case TweenType::AnchoredPositionRelative:
                return Vector3(target.rectTransform()->anchoredPosition());
            case TweenType::Alpha:
                return {target.GetComponent<CanvasGroup>()->alpha, 0, 0};
        }
        // A type added to the enumeration without a case above would read as zero here.
        return {};
    }
};

TEST_P(AnimationSequenceTypeTest, MovesItsPropertyFromStartToEnd) {
    const TypeCase& c = GetParam();
    // Position tweens take a plain object under an offset parent, so world and local differ.
    GameObject& parent = Plain("Parent");
    parent.transform().SetLocalPosition({100, 0, 0});
    GameObject& target = c.type == TweenType::Position
                             ? world.CreateObject("Target", &parent, TransformKind::Plain)
                             : Panel("Target");
    // Start and end values are filled in for every property at once, so a type that moved the
    // wrong one would show up in Read.
    TweenData data = Tween(c.type, &target);
    data.StartingScale = {1, 1, 1};
    data.EndScale = {3, 3, 3};
    data.StartPos = {0, 0};
    data.EndPos = {10, 20};
    data.StartAlpha = 0;
    data.EndAlpha = 1;
    AnimationSequence& sequence = Sequence({PlainStep({data})});

    sequence.DoSequence();
    // Half of the one-second duration: a scale going from 1 to 3 should be at 2.
    Frames(16);
    Vector3 mid = Read(c.type, target);
    EXPECT_FLOAT_EQ(mid.x, c.mid.x);
    EXPECT_FLOAT_EQ(mid.y, c.mid.y);
    Frames(16);
    Vector3 end = Read(c.type, target);
    EXPECT_FLOAT_EQ(end.x, c.end.x);
    EXPECT_FLOAT_EQ(end.y, c.end.y);
    EXPECT_EQ(completions.size(), 1u);
}

// The relative row adds the tween's values to the panel's initial (7, 7): half-way is (7 + 5, 7 +
// 10) = (12, 17) and the end is (17, 27). The absolute row ignores where the panel stood.
INSTANTIATE_TEST_SUITE_P(
    Types, AnimationSequenceTypeTest,
    ::testing::Values(
        TypeCase{"Scale", TweenType::Scale, {2, 2, 2}, {3, 3, 3}},
        TypeCase{"Position", TweenType::Position, {5, 10, 0}, {10, 20, 0}},
        TypeCase{"AnchoredAbsolute", TweenType::AnchoredPositionAbsolute, {5, 10, 0}, {10, 20, 0}},
        // From where the panel stood, (7, 7).
        TypeCase{"AnchoredRelative", TweenType::AnchoredPositionRelative, {12, 17, 0}, {17, 27, 0}},
        TypeCase{"Alpha", TweenType::Alpha, {0.5f, 0, 0}, {1, 0, 0}}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(AnimationSequenceTest, CurveShapesTheProgress) {
    GameObject& panel = Panel("Panel");
    TweenData data = Tween(TweenType::AnchoredPositionAbsolute, &panel);
    data.EndPos = {100, 0};
    data.Curve = platform::tween::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Sequence({PlainStep({data})}).DoSequence();
    // A quarter of the duration. Linear progress would put the panel at x = 25, so staying below
    // that shows that the curve was applied.
    Frames(8);
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchoredPosition().x, 100 * data.Curve.Evaluate(0.25f));
    EXPECT_LT(panel.rectTransform()->anchoredPosition().x, 25);
}

struct SkipCase {
    const char* name;
    TweenType type;
    // True gives a target with a rect transform but no canvas group, false a plain object. Neither
    // has what its skipped tween needs.
    bool onPanel;
    const char* warning;
    // Only the position tween on a UI object completes: it is warned about but still played.
    bool completes;
};

class AnimationSequenceSkipTest : public AnimationSequenceTest,
                                  public ::testing::WithParamInterface<SkipCase> {};

TEST_P(AnimationSequenceSkipTest, WarnsAndSkippedTweensNeverComplete) {
    const SkipCase& c = GetParam();
    // Has to exist before the sequence starts in order to catch the warning.
    platform::log::Capture log;
    GameObject& target = c.onPanel ? world.CreateObject("Bare", &canvas) : Plain("Bare");
    Sequence({PlainStep({Tween(c.type, &target, 0.25f)})}).DoSequence();
    // Twice the tween's quarter second, so a completion that was going to come would have come by
    // now.
    Frames(16);
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, c.warning));
    EXPECT_EQ(completions.size(), c.completes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Warnings, AnimationSequenceSkipTest,
                         ::testing::Values(SkipCase{"AbsoluteOnPlain", TweenType::AnchoredPositionAbsolute,
                                                    false, "no rect transform on Bare", false},
                                           SkipCase{"RelativeOnPlain", TweenType::AnchoredPositionRelative,
                                                    false, "no rect transform on Bare", false},
                                           // A panel without a group opacity.
                                           SkipCase{"AlphaWithoutGroup", TweenType::Alpha, true,
                                                    "Trying to do alpha change without a canvas group",
                                                    false},
                                           SkipCase{"PositionOnUi", TweenType::Position, true,
                                                    "Doing a position tween on UI...", true}),
                         [](const auto& entry) { return std::string(entry.param.name); });

// With no tween to finish, nothing ever raises OnComplete. Code that waits for that event must not
// start an empty sequence.
TEST_F(AnimationSequenceTest, EmptySequenceStartsNothingAndNeverCompletes) {
    Sequence({}).DoSequence();
    Frames(64);
    EXPECT_EQ(platform::tween::TweenSystem::Of(world).activeCount(), 0u);
    EXPECT_TRUE(completions.empty());
}

// Checks the order at the end of a run: the targets are put back, then OnComplete is raised, and
// only then does the sequence's object disappear. Listeners can therefore still use the object,
// but they no longer see the final frame of the animation.
TEST_F(AnimationSequenceTest, ResetAndDestroyOnCompleteRestoreAndRaiseBeforeTheObjectGoes) {
    GameObject& panel = Panel("Panel");
    GameObject& plain = Plain("Plain");
    plain.transform().SetPosition({1, 2, 0});
    TweenData move = Tween(TweenType::AnchoredPositionRelative, &panel, 0.25f);
    move.EndPos = {50, 50};
    TweenData fade = Tween(TweenType::Alpha, &panel, 0.25f);
    TweenData fly = Tween(TweenType::Position, &plain, 0.25f);
    fly.EndPos = {300, 300};
    AnimationSequence& sequence = Sequence({PlainStep({move, fade, fly})});
    sequence._resetOnComplete = true;
    sequence._destroyOnComplete = true;
    // Turns false once the object is destroyed, so it can be tested afterwards, unlike the plain
    // reference in the fixture.
    Ref<GameObject> self = holder;

    bool sawRestored = false;
    // The state is sampled inside the listener because after the frame it would be too late to
    // tell what came first.
    sequence.OnComplete.AddListener([&] {
        sawRestored = self && panel.rectTransform()->anchoredPosition() == Vector2{7, 7} &&
                      panel.GetComponent<CanvasGroup>()->alpha == 0.3f &&
                      plain.transform().position() == Vector3{1, 2, 0};
    });
    sequence.DoSequence();
    // One frame short of the quarter second that the three tweens last, so the panel is still away
    // from its start.
    Frames(7);
    EXPECT_NE(panel.rectTransform()->anchoredPosition(), (Vector2{7, 7}));
    Frames(1);
    EXPECT_TRUE(sawRestored) << "restored and raised while the object still stood";
    EXPECT_FALSE(self) << "gone by the end of the frame";
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationSequenceTest, PlaysWhenShownAndHidingRestoresTheStart) {
    GameObject& panel = Panel("Panel");
    // Hidden before the component is added, so that nothing plays until the steps and both flags
    // are set.
    holder.SetActive(false);
    TweenData move = Tween(TweenType::AnchoredPositionAbsolute, &panel, 0.5f);
    move.StartPos = {0, 0};
    move.EndPos = {100, 0};
    AnimationSequence& sequence = Sequence({PlainStep({move})});
    sequence._playOnEnable = true;
    sequence._resetOnDisable = true;

    holder.SetActive(true);
    Frames(8);
    EXPECT_FLOAT_EQ(panel.rectTransform()->anchoredPosition().x, 50);
    holder.SetActive(false);
    // No frame runs between hiding and this check, so the start values must be restored by the
    // disabling itself.
    EXPECT_EQ(panel.rectTransform()->anchoredPosition(), (Vector2{7, 7}));
    EXPECT_TRUE(completions.empty());

    // Shown again: a fresh run, and the earlier run's tween finishing counts toward it.
    holder.SetActive(true);
    // The first tween was not stopped by hiding. Its 8 + 8 frames make up the full half second, so
    // it ends now while the second run is only half-way.
    Frames(8);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationSequenceTest, RestartWhileRunningCountsTheEarlierRunsCompletions) {
    GameObject& panel = Panel("Panel");
    TweenData move = Tween(TweenType::AnchoredPositionAbsolute, &panel, 1);
    move.EndPos = {100, 0};
    AnimationSequence& sequence = Sequence({PlainStep({move})});
    sequence.DoSequence();
    Frames(16);
    sequence.DoSequence();
    // A new run sets the count back to zero but does not cancel the tween already under way.
    EXPECT_EQ(sequence.tweensCompleted, 0);
    Frames(16);  // the first run's tween ends and completes the new run early
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_DOUBLE_EQ(completions[0], 1.0);
    Frames(16);
    // The second run's own tween ends at 1.5 seconds and takes the count to 2, past the one it
    // needed, and OnComplete is not raised a second time.
    EXPECT_EQ(sequence.tweensCompleted, 2);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationSequenceTest, ResetTweenFinishesEveryTweenAtOnce) {
    GameObject& panel = Panel("Panel");
    GameObject& other = Plain("Other");
    TweenData move = Tween(TweenType::AnchoredPositionAbsolute, &panel, 1, 0.5f);
    move.EndPos = {100, 0};
    AnimationSequence& sequence = Sequence({PlainStep({move})});
    // Started directly on the world's tween system and unrelated to the sequence, to show how far
    // the reset below reaches.
    platform::tween::TweenSystem::Of(world).LocalScale(other.transform(), {1, 1, 1}, {4, 4, 4}, 2);
    sequence.DoSequence();
    // An eighth of a second, well inside the half-second delay of the sequence's tween.
    Frames(4);

    // Despite its name this does not go back to the start: it jumps the running tweens of the
    // whole world to their end values, and the sequence completes as a result. Call it only where
    // cutting unrelated animations short is acceptable.
    sequence.ResetTween();
    EXPECT_EQ(panel.rectTransform()->anchoredPosition(), (Vector2{100, 0})) << "even inside its delay";
    EXPECT_EQ(other.transform().localScale(), (Vector3{4, 4, 4})) << "not only this sequence's";
    EXPECT_EQ(completions.size(), 1u);
}

}  // namespace
}  // namespace app
