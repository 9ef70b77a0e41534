/*
 * Checks at which point of a frame a waiting coroutine resumes and what ends it early.
 * StartCoroutine on the probe runs a body up to its first wait; from then on world.Step resumes
 * it, in a place that depends on what it awaits. The probe and its object own the routines, so
 * stopping, deactivating or destroying them ends the routines too. The fixture steps one frame and
 * clears the journal beforehand, so the probe's own waking and starting stay out of the results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Probe.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Only;
using testing::Probe;

constexpr double kFrame = 1.0 / 60.0;

class RoutineTest : public ::testing::Test {
  protected:
    RoutineTest() : object(world.CreateObject("Host")), probe(object.AddComponent<Probe>(journal, "P")) {
        world.Step(kFrame);
        journal.clear();
    }
    // Frames until `flag` turns true, at most `limit`.
    int FramesUntil(const bool& flag, int limit, double delta = kFrame) {
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step(delta);
            // The flag is a reference to a local that the routine sets, so it is read afresh after
            // each frame.
            if (flag) {
                return frame;
            }
        }
        return -1;
    }

    // The order of these members matters: the object is created from the world and the probe is
    // given the journal, so both must exist first.
    World world;
    std::vector<std::string> journal;
    GameObject& object;
    Probe& probe;
};

TEST_F(RoutineTest, BodyRunsToTheFirstWaitAtOnceAndResumesBetweenUpdateAndLateUpdate) {
    // The lambda stays in a local variable because a coroutine reaches its captures through the
    // lambda object each time it resumes; a temporary would be gone after the first wait.
    auto routine = [this]() -> Routine {
        journal.push_back("first part");
        co_await NextFrame();
        journal.push_back("second part");
    };
    RoutineHandle handle = probe.StartCoroutine(routine());
    EXPECT_THAT(journal, ElementsAre("first part"));
    EXPECT_TRUE(world.routines().IsRunning(handle));
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Update", "LateUpdate", "first part", "second part"}),
                ElementsAre("first part", "P.Update", "second part", "P.LateUpdate"));
    EXPECT_FALSE(world.routines().IsRunning(handle));
}

TEST_F(RoutineTest, RoutineWithoutWaitsHasEndedWhenStartReturns) {
    int runs = 0;
    auto routine = [&]() -> Routine {
        ++runs;
        co_return;
    };
    RoutineHandle handle = probe.StartCoroutine(routine());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(world.routines().IsRunning(handle));
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    auto routine = [this]() -> Routine {
        co_await WaitForEndOfFrame();
        journal.push_back("end of frame");
        // Asked for during the end-of-frame pass itself, this wait belongs to the next frame and
        // is not served again in the current one.
        co_await WaitForEndOfFrame();
        journal.push_back("end of next frame");
    };
    probe.StartCoroutine(routine());
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"LateUpdate", "end of frame"}), ElementsAre("P.LateUpdate", "end of frame"));
    world.Step(kFrame);
    EXPECT_EQ(journal.back(), "end of next frame");
}

struct SecondsCase {
    const char* name;
    double timeScale;
    bool realtime;
    double seconds;
    int minFrames;  // -1: never within the limit
    int maxFrames;
};

class SecondsWaitTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(SecondsWaitTest, ResumesAfterTheTimeHasPassed) {
    const SecondsCase& c = GetParam();
    world.time().SetTimeScale(c.timeScale);
    world.Step(kFrame);  // the scale applies from the next frame
    bool done = false;
    auto routine = [&]() -> Routine {
        if (c.realtime) {
            co_await WaitForSecondsRealtime(c.seconds);
        } else {
            co_await WaitForSeconds(c.seconds);
        }
        done = true;
    };
    probe.StartCoroutine(routine());
    // 200 frames are about 3.3 s, far beyond the longest finite wait here of 0.4 s, so -1 means
    // that the wait does not end.
    int frames = FramesUntil(done, 200);
    if (c.minFrames < 0) {
        EXPECT_EQ(frames, -1);
    } else {
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }
}

// At half scale 0.2 game seconds take 0.4 s, which is 24 frames. Real-time waits ignore the scale,
// and a wait of zero or less still costs one frame.
INSTANTIATE_TEST_SUITE_P(Waits, SecondsWaitTest,
                         ::testing::Values(
                             // 0.2 s at 60 frames per second: 12 or 13 frames, depending on rounding.
                             SecondsCase{"GameSecondsAtScaleOne", 1.0, false, 0.2, 12, 13},
                             SecondsCase{"GameSecondsAtHalfScale", 0.5, false, 0.2, 24, 25},
                             SecondsCase{"GameSecondsNeverEndAtScaleZero", 0.0, false, 0.2, -1, -1},
                             SecondsCase{"RealSecondsIgnoreScaleZero", 0.0, true, 0.2, 12, 13},
                             SecondsCase{"ZeroSecondsIsTheNextFrame", 1.0, false, 0.0, 1, 1},
                             SecondsCase{"NegativeSecondsIsTheNextFrame", 1.0, true, -3.0, 1, 1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RoutineTest, ConditionIsCheckedOncePerPass) {
    int checks = 0;
    bool ready = false;
    bool done = false;
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return ready;
        });
        done = true;
    };
    probe.StartCoroutine(routine());
    world.RunFrames(3, kFrame);
    // One check for each of the three frames; a check made already inside StartCoroutine would
    // have brought it to four.
    EXPECT_EQ(checks, 3);
    EXPECT_FALSE(done);
    ready = true;
    world.Step(kFrame);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGoodButDisablingDoesNot) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    probe.StartCoroutine(ticker());
    probe.SetEnabled(false);
    world.RunFrames(2, kFrame);
    // One tick inside StartCoroutine and one for each of the two frames, although the component is
    // disabled.
    EXPECT_EQ(ticks, 3);

    object.SetActive(false);
    // Switching the object back on does not revive the routine: the count stays at 3 and nothing
    // is left running.
    object.SetActive(true);
    world.RunFrames(2, kFrame);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsAndRunsNothing) {
    log::Capture capture;
    object.SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling routine() only creates the coroutine, and the refusal comes before its body is
    // entered, so ran stays false and the handle is empty.
    RoutineHandle handle = probe.StartCoroutine(routine());
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    bool resumed = false;
    auto routine = [&]() -> Routine {
        co_await NextFrame();
        resumed = true;
    };
    probe.StartCoroutine(routine());
    world.Destroy(object);
    // The deferred destruction is carried out in this Step before waiting routines are resumed, so
    // the second half does not run.
    world.Step(kFrame);
    EXPECT_FALSE(resumed);
}

// The journal is a reference held across a wait, so it must outlive the suspended routine; here it
// belongs to the fixture.
Routine Inner(std::vector<std::string>& journal) {
    journal.push_back("inner starts");
    co_await NextFrame();
    journal.push_back("inner ends");
}

TEST_F(RoutineTest, AwaitedSubRoutineResumesItsParentInTheSamePass) {
    auto outer = [this]() -> Routine {
        co_await Inner(journal);
        journal.push_back("outer goes on");
        co_await Inner(journal);
        journal.push_back("outer ends");
    };
    probe.StartCoroutine(outer());
    EXPECT_THAT(journal, ElementsAre("inner starts"));
    // When the first inner routine ends, the outer one goes on at once and starts the second, all
    // ahead of LateUpdate. The second begins its own wait during this pass and so ends one frame
    // later.
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"LateUpdate", "inner starts", "inner ends", "outer goes on"}),
                ElementsAre("inner starts", "inner ends", "outer goes on", "inner starts", "P.LateUpdate"));
    journal.clear();
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Update", "inner ends", "outer ends"}),
                ElementsAre("P.Update", "inner ends", "outer ends"));
}

TEST_F(RoutineTest, StoppingARoutineReleasesThoseWaitingForIt) {
    auto forever = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
        }
    };
    RoutineHandle target = probe.StartCoroutine(forever());
    bool released = false;
    auto waiter = [&]() -> Routine {
        co_await WaitForRoutine(target);
        released = true;
    };
    probe.StartCoroutine(waiter());
    world.RunFrames(2, kFrame);
    EXPECT_FALSE(released);
    // The waiter is resumed inside this call: released is true with no Step in between. Without
    // this, whoever waits for a stopped routine would hang.
    probe.StopCoroutine(target);
    EXPECT_TRUE(released);
}

TEST_F(RoutineTest, RoutineThatStopsAllRoutinesOfItsOwnerEndsSafely) {
    bool after = false;
    auto routine = [&]() -> Routine {
        co_await NextFrame();
        // The routine stops itself while it is running. It still gets as far as its next co_await
        // but is not resumed from there, so the assignment after it is not reached.
        probe.StopAllCoroutines();
        co_await NextFrame();
        after = true;
    };
    probe.StartCoroutine(routine());
    world.RunFrames(3, kFrame);
    EXPECT_FALSE(after);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, FixedUpdateWaitResumesAfterTheNextPhysicsStep) {
    // 0 stands for not resumed yet and keeps the loop below going, for at most four frames.
    int resumedInFrame = 0;
    auto routine = [&]() -> Routine {
        co_await WaitForFixedUpdate();
        resumedInFrame = static_cast<int>(world.time().frameCount());
    };
    const int start = static_cast<int>(world.time().frameCount());
    probe.StartCoroutine(routine());
    // 0.01 s frames: a fixed step falls every second frame.
    for (int i = 0; i < 4 && resumedInFrame == 0; ++i) {
        world.Step(0.01);
    }
    EXPECT_GT(resumedInFrame, start);
    EXPECT_LE(resumedInFrame, start + 2);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    log::Capture capture;
    auto routine = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("bad data");
    };
    probe.StartCoroutine(routine());
    // The exception from the body comes out as a log entry and not out of Step, and the failed
    // routine is no longer counted as running.
    world.Step(kFrame);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "bad data"));
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace platform
