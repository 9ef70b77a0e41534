#include <gtest/gtest.h>

#include "app/loading/RestartScene.h"
#include "platform/engine/World.h"

namespace app {
namespace {

// Frames of 1/64 s keep every clock reading exact, so the one-hour boundary is tested as written.
constexpr double kFrame = 1.0 / 64;

struct Game {
    platform::World world;
    int mainBuilds = 0;
    platform::Ref<RestartScene> restart;

    Game() {
        world.RegisterScene("Splash", [](platform::World&) {});
        world.RegisterScene("Main", [this](platform::World& scene) {
            ++mainBuilds;
            restart = scene.CreateObject("Restart").AddComponent<RestartScene>();
        });
        world.LoadSceneNow("Main");
        world.RunFrames(10, kFrame);
    }
};

TEST(RestartSceneTest, ReloadsOnlyAfterMoreThanAnHourInTheBackground) {
    struct Case {
        double awaySeconds;
        bool reloads;
    };
    for (const Case& c : {Case{60, false}, Case{3600, false}, Case{3600 + kFrame, true}, Case{86400, true}}) {
        SCOPED_TRACE(c.awaySeconds);
        Game game;
        game.world.RequestPause();
        game.world.Step(kFrame);  // pause and focus loss are delivered at the end of this frame
        game.world.Resume(c.awaySeconds);
        game.world.Step(kFrame);
        EXPECT_EQ(game.mainBuilds, c.reloads ? 2 : 1);
        EXPECT_EQ(game.world.activeSceneName(), "Main");
    }
}

TEST(RestartSceneTest, FocusLossWithoutPauseCountsToo) {
    // An on-screen keyboard takes focus without pausing; real time runs on meanwhile.
    Game game;
    game.world.RequestFocus(false);
    game.world.Step(kFrame);
    game.world.Step(3600 + kFrame);  // one long frame: real time counts it whole
    game.world.RequestFocus(true);
    game.world.Step(kFrame);
    game.world.Step(kFrame);
    EXPECT_EQ(game.mainBuilds, 2);
}

TEST(RestartSceneTest, RestartReplacesTheSceneAtTheNextFrame) {
    Game game;
    platform::Ref<RestartScene> first = game.restart;
    first->restart();
    EXPECT_EQ(game.mainBuilds, 1);
    game.world.Step(kFrame);
    EXPECT_EQ(game.mainBuilds, 2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(game.restart);
    EXPECT_FLOAT_EQ(game.restart->timeBackground, game.world.time().realtimeSinceStartup());
}

}  // namespace
}  // namespace app
