/*
 * Checks that alpha and colour tweens move their targets over time, stop at the end value, and
 * vanish without completing when the target is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace platform::ui {
namespace {

// A quarter of a second is exact in binary, so the summed frame times carry no rounding error.
constexpr double kFrame = 0.25;

TEST(UiTweensTest, GroupAlphaAndImageColourFollowTheirTweens) {
    World world;
    auto& tweens = tween::TweenSystem::Of(world);
    GameObject& object = world.CreateObject("Panel");
    auto& group = object.AddComponent<CanvasGroup>();
    auto& image = object.AddComponent<Image>();

    TweenAlpha(tweens, group, 0, 1, 1);
    TweenColor(tweens, image, Color{0, 0, 0, 1}, Color{1, 0.5F, 0, 1}, 1);
    world.RunFrames(2, kFrame);
    // Two frames make 0.5 s of a 1 s tween, so each channel is half-way: alpha 0.5, red 0.5, and
    // green half of 0.5.
    EXPECT_FLOAT_EQ(group.alpha, 0.5F);
    EXPECT_FLOAT_EQ(image.color.r, 0.5F);
    EXPECT_FLOAT_EQ(image.color.g, 0.25F);
    // Six frames in total run 0.5 s past the end, where the values must hold and the tweens be
    // gone.
    world.RunFrames(4, kFrame);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_FLOAT_EQ(image.color.r, 1);
    EXPECT_EQ(tweens.activeCount(), 0U);
}

TEST(UiTweensTest, DestroyedTargetEndsItsTweenQuietly) {
    World world;
    auto& tweens = tween::TweenSystem::Of(world);
    GameObject& object = world.CreateObject("Panel");
    auto& group = object.AddComponent<CanvasGroup>();
    bool completed = false;
    TweenAlpha(tweens, group, 0, 1, 1).OnComplete([&] { completed = true; });
    world.RunFrames(1, kFrame);
    world.Destroy(object);
    // Two seconds would be ample for the remaining 0.75 s, so a tween that outlived its target
    // would have completed by now.
    world.RunFrames(8, kFrame);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0U);
}

}  // namespace
}  // namespace platform::ui
