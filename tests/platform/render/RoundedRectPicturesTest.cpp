#include "platform/render/RoundedRectPictures.h"

#include <gtest/gtest.h>

#include "platform/render/RenderScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RoundedRect.h"

namespace platform::render {
namespace {

using testing::At;
using testing::Near;
using testing::RenderScene;

const Color kGrey(0.5f, 0.5f, 0.5f);
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kBlue = Color::FromBytes(0, 0, 255);

// A 120 x 80 box with 20-unit corners, a 4-unit blue border and a shadow 10 units below it, on grey.
struct BoxScene : RenderScene {
    BoxScene() {
        Box("Backdrop", canvas, {}, {200, 400}, kGrey);
        box = &Panel("Box", canvas, {}, {120, 80}).AddComponent<ui::RoundedRect>();
        box->color = kRed;
        box->cornerRadius = 20;
        box->borderWidth = 4;
        box->borderColor = kBlue;
        box->shadow = {{0, -10}, 12, Color(0, 0, 0, 0.8f)};
    }
    ui::RoundedRect* box;
};

TEST(RoundedRectPicturesTest, FillBorderRoundCornersAndAShadowBelow) {
    BoxScene scene;
    const Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, 0, 0), kRed));
    EXPECT_TRUE(Near(At(picture, 0, 38), kBlue)) << "the border, inside the top edge";
    EXPECT_TRUE(Near(At(picture, -58, 0), kBlue)) << "and inside the left edge";
    // The corner of the rectangle lies outside the rounded box: neither fill nor border shows there.
    EXPECT_TRUE(Near(At(picture, -59.5f, 39.5f), kGrey));
    // Darker under the box than over it, where the shadow does not reach.
    EXPECT_LT(At(picture, 0, -46).r, 0.3f);
    EXPECT_TRUE(Near(At(picture, 0, 56), kGrey));
    EXPECT_TRUE(Near(At(picture, 90, 0), kGrey));
}

// A button's tint and a group's opacity reach every part; a clear fill leaves only border and shadow.
TEST(RoundedRectPicturesTest, TintOpacityAndAClearFill) {
    BoxScene tinted;
    tinted.box->SetRendererColor(Color(0.5f, 1, 1));
    EXPECT_TRUE(Near(At(tinted.Draw(), 0, 0), Color(0.5f, 0, 0)));

    BoxScene faded;
    faded.box->gameObject().AddComponent<ui::CanvasGroup>().alpha = 0;
    const Picture none = faded.Draw();
    for (float y : {0.f, 38.f, -46.f}) {
        EXPECT_TRUE(Near(At(none, 0, y), kGrey)) << y;
    }

    BoxScene outlined;
    outlined.box->color = Color(0, 0, 0, 0);
    outlined.box->shadow.blur = 0;
    const Picture outline = outlined.Draw();
    EXPECT_TRUE(Near(At(outline, 0, 0), kGrey));
    EXPECT_TRUE(Near(At(outline, 0, 38), kBlue));
}

}  // namespace
}  // namespace platform::render
