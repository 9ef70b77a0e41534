/*
 * Drives three frame-based parts of the engine with real World objects. A StateMachine makes one
 * child screen active at a time and reports each switch through its signals, an Animator advances
 * with scaled game time, and a FrameLoop steps the world until a frame limit or a quit request
 * ends it. The loop tests use virtual pacing, so their game time need not pass on the wall clock.
 * One of them adds a second thread, which reaches the world through its main-thread queue.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

TEST(StateMachineTest, ChangingStateSwitchesWhichScreenIsActiveAndRaisesEvents) {
    World world;
    GameObject& screens = world.CreateObject("Screens");
    StateMachine& machine = screens.AddComponent<StateMachine>();
    GameObject& lobby = world.CreateObject("Lobby", &screens);
    GameObject& game = world.CreateObject("Game", &screens);
    // Both screens start inactive, so an active one below can only have been switched on by the
    // machine.
    lobby.SetActive(false);
    game.SetActive(false);
    State& gameState = game.AddComponent<State>();
    std::vector<std::string> events;
    machine.onStateEntered.AddListener(
        [&](GameObject* state) { events.push_back("enter " + state->name()); });
    machine.onStateExited.AddListener([&](GameObject* state) { events.push_back("exit " + state->name()); });

    EXPECT_EQ(machine.ChangeState(&lobby), &lobby);
    EXPECT_TRUE(lobby.activeSelf());
    gameState.Enter();  // finds its machine among the parents
    EXPECT_EQ(machine.currentState(), &game);
    EXPECT_FALSE(lobby.activeSelf());
    EXPECT_TRUE(gameState.IsCurrent());
    gameState.Exit();
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_FALSE(game.activeSelf());
    // A change reports the exit of the old state before the entry of the new one; the first entry
    // has no exit before it.
    EXPECT_THAT(events, ElementsAre("enter Lobby", "exit Lobby", "enter Game", "exit Game"));
}

TEST(StateMachineTest, InitialStateIsEnteredAtStart) {
    World world;
    GameObject& popups = world.CreateObject("Popups");
    GameObject& first = world.CreateObject("First", &popups);
    first.SetActive(false);
    StateMachine& machine = popups.AddComponent<StateMachine>();
    // Set before the first Step, because the machine enters this state when it starts, not when
    // the component is added.
    machine.initialState = first;
    world.Step(1.0 / 60);
    EXPECT_EQ(machine.currentState(), &first);
    EXPECT_TRUE(first.activeInHierarchy());
}

TEST(AnimatorTest, NormalisedTimeFollowsGameTime) {
    World world;
    Animator& animator = world.CreateObject("Logo").AddComponent<Animator>();
    animator.clips = {{"Intro", 2.0f, false}};
    animator.Play("Intro");
    // 60 frames of 1/60 s are 1 s of a 2 s clip, hence 0.5.
    world.RunFrames(60, 1.0 / 60);
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4);
    world.time().SetTimeScale(0);
    world.RunFrames(60, 1.0 / 60);
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4);  // frozen with the game clock
    world.time().SetTimeScale(1);
    // 200 frames are about 3.3 s, more than the 1 s left, so the normalised time stops at 1 and
    // the clip is no longer playing.
    world.RunFrames(200, 1.0 / 60);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    EXPECT_FALSE(animator.IsPlaying());
}

TEST(FrameLoopTest, VirtualClockRunsTheFrameBudgetAtTheTargetRate) {
    World world;
    world.time().SetTargetFrameRate(60);
    FrameLoop loop(world, {.pacing = Pacing::Virtual,
                           .maxFrames = 120,
                           .pump = {},
                           .stopRequested = {},
                           .waitingOnOutside = {}});
    EXPECT_EQ(loop.Run(), 120);
    EXPECT_NEAR(world.time().timeAsDouble(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 60);
}

// Waiting on outside work keeps a frame to its wall-clock length only until a worker answers: with a
// worker answering all the time, a run of one-second frames must not take its length in wall time (it
// would run into the test's timeout).
TEST(FrameLoopTest, AFrameThatWaitsOnOutsideWorkEndsWhenAWorkerAnswers) {
    World world;
    world.time().SetTargetFrameRate(1);
    std::atomic<bool> running = true;
    std::atomic<int> delivered = 0;
    std::thread worker([&] {
        while (running) {
            world.mainThreadQueue().Post([&delivered] { ++delivered; });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    FrameLoop loop(world, {.pacing = Pacing::Virtual,
                           .maxFrames = 300,
                           .pump = {},
                           .stopRequested = {},
                           .waitingOnOutside = [] {
                               return true;
                           }});
    EXPECT_EQ(loop.Run(), 300);
    // Clear the flag before joining, or the worker would never leave its loop; join before world
    // goes out of scope, because the worker posts to its queue.
    running = false;
    worker.join();
    EXPECT_GE(delivered, 299);
}

TEST(FrameLoopTest, StopsWhenTheGameQuits) {
    struct Quitter : Behaviour<Quitter> {
        int frames = 0;
        void Update() override {
            if (++frames == 3) {
                world().RequestQuit();
            }
        }
    };
    World world;
    world.CreateObject("App").AddComponent<Quitter>();
    FrameLoop loop(
        world,
        {.pacing = Pacing::Virtual, .maxFrames = 0, .pump = {}, .stopRequested = {}, .waitingOnOutside = {}});
    // With maxFrames 0 the quit request alone ends the run, and the frame that asked for it still
    // counts.
    EXPECT_EQ(loop.Run(), 3);
}

}  // namespace
}  // namespace platform
