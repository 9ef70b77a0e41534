/*
 * Drives one slider through values inside and outside its range and checks the clamped value, the
 * change events and the fill's right anchor, which follows the normalised value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Slider.h"

namespace platform::ui {
namespace {

TEST(SliderTest, ValueStaysInRangeAndTheFillFollows) {
    World world;
    GameObject& bar = world.CreateObject("Bar");
    GameObject& fill = world.CreateObject("Fill", &bar);
    auto& slider = bar.AddComponent<Slider>();
    slider.fillRect = fill;
    slider.SetRange(0, 100);
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float value) { changes.push_back(value); });

    slider.SetValue(40);
    // 40 in a range of 0 to 100 is 0.4, used directly as the fill's right anchor.
    EXPECT_FLOAT_EQ(fill.rectTransform()->anchorMax().x, 0.4f);
    slider.SetValue(140);  // clamped to 100
    slider.SetValue(120);  // still 100: no change, no event
    slider.SetValue(-5);
    // Four calls give three events, each carrying the clamped value and not the requested one: 140
    // arrives as 100 and -5 as 0.
    EXPECT_THAT(changes, ::testing::ElementsAre(40.f, 100.f, 0.f));
    EXPECT_FLOAT_EQ(fill.rectTransform()->anchorMax().x, 0.f);

    slider.SetValue(50);
    slider.SetRange(0, 1);  // a narrower range pulls the value in
    EXPECT_FLOAT_EQ(slider.value(), 1.f);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.f);
}

}  // namespace
}  // namespace platform::ui
