/*
 * Builds small interface scenes, draws them and checks the result, first by colour at chosen
 * points and then by how many drawings were made. The picture tests place elements under a canvas
 * of 200 x 400 units, call Draw once everything is set, and sample just inside and just outside
 * each expected edge. At takes canvas units from the centre with y upwards, so the canvas spans
 * -100..100 by -200..200, while Picture::At takes output pixels from the top left. The later tests
 * step the world frame by frame and compare the renderer's drawing count before and after, so that
 * a still scene costs nothing and a changed one is drawn in the same frame.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/engine/Routine.h"
#include "platform/render/RenderScene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/Text.h"

namespace platform::render {
namespace {

using testing::At;
using testing::kBackground;
using testing::Near;
using testing::RenderScene;

const Color kRed = Color::FromBytes(255, 0, 0);
const Color kBlue = Color::FromBytes(0, 0, 255);

// The samples lie within a unit or so of each expected edge, so a small slip in the layout fails.
// The corner box covers x 80..100 and y 170..200: (80.5, 170.5) is red, while 79 across or 169 up
// is already background.
TEST(UiRendererTest, RectanglesFollowAnchorsPivotAndSizeDelta) {
    RenderScene scene;
    // Anchored to the top right corner with the pivot there: a 20 x 30 box tucked into the corner.
    ui::Image& corner = scene.Box("Corner", scene.canvas, {}, {20, 30}, kRed);
    corner.rectTransform()->SetAnchors({1, 1}, {1, 1});
    corner.rectTransform()->SetPivot({1, 1});
    // Stretched along the bottom, 40 units high, inset 10 on each side.
    ui::Image& strip = scene.Box("Strip", scene.canvas, {}, {-20, 40}, kBlue);
    // Anchors apart on x make the size delta an addition to the parent's width: 200 - 20 = 180, so
    // x runs -90..90. On y the anchors coincide, so 40 is the height itself and, with the pivot at
    // the bottom, y runs -200..-160.
    strip.rectTransform()->SetAnchors({0, 0}, {1, 0});
    strip.rectTransform()->SetPivot({0.5f, 0});

    Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, 99, 199), kRed));
    EXPECT_TRUE(Near(At(picture, 80.5f, 170.5f), kRed));
    EXPECT_TRUE(Near(At(picture, 79, 190), kBackground));
    EXPECT_TRUE(Near(At(picture, 90, 169), kBackground));
    EXPECT_TRUE(Near(At(picture, -89.5f, -199.5f), kBlue));
    EXPECT_TRUE(Near(At(picture, 89.5f, -160.5f), kBlue));
    EXPECT_TRUE(Near(At(picture, -91, -190), kBackground));
    EXPECT_TRUE(Near(At(picture, 0, -159), kBackground));
}

// An image's own colour and its renderer colour are separate factors, and both multiply the
// picture. The tinted box gives (1 x 0.5, 1 x 1, 0 x 1) = (0.5, 1, 0); if the tint replaced the
// colour, blue would show as 1.
TEST(UiRendererTest, PicturesAreTintedByColourAndButtonTint) {
    RenderScene scene;
    ui::Image& plain = scene.Box("Plain", scene.canvas, {-50, 0}, {40, 40}, Color(0, 1, 0));
    plain.sprite = "white";
    ui::Image& tinted = scene.Box("Tinted", scene.canvas, {50, 0}, {40, 40}, Color(1, 1, 0));
    tinted.sprite = "white";
    tinted.SetRendererColor(Color(0.5f, 1, 1));  // a button's pressed tint, say

    Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, -50, 0), Color(0, 1, 0)));
    EXPECT_TRUE(Near(At(picture, 50, 0), Color(0.5f, 1, 0)));
}

// A line set in bold throughout draws a bold tag inside it as the rest: the currency sign of
// "= <b>$</b>50" once came out heavier than the digits after it.
TEST(UiRendererTest, ABoldTextIsOneWeightWhateverItsTagsSay) {
    // Each call builds a scene of its own and returns every pixel, so two results can differ only
    // through the words and the style passed in.
    auto draw = [](const std::string& words, ui::Text::FontStyle style) {
        RenderScene scene;
        ui::Text& text = scene.Panel("Line", scene.canvas, {}, {200, 60}).AddComponent<ui::Text>();
        text.text = words;
        text.fontSize = 30;
        text.color = Color::White();
        text.fontStyle = style;
        return scene.Draw().pixels;
    };
    using Style = ui::Text::FontStyle;
    EXPECT_EQ(draw("= <b>$</b>50", Style::Bold), draw("= $50", Style::Bold));
    // These two comparisons keep the one above from passing for the wrong reason: the tag must
    // still have an effect in a normal text, and the bold style must change the letters at all.
    EXPECT_NE(draw("= <b>$</b>50", Style::Normal), draw("= $50", Style::Normal));
    EXPECT_NE(draw("= $50", Style::Bold), draw("= $50", Style::Normal));
}

// An element's opacity is the product of the groups above it. White at 0.5 over the black
// background gives 0.5 grey, and the inner box gets 0.5 x 0.5 = 0.25. A group at 0 hides its child
// although the child's own colour is opaque.
TEST(UiRendererTest, GroupOpacityMultipliesDownTheTree) {
    RenderScene scene;
    GameObject& outer = scene.Panel("Outer", scene.canvas, {}, {200, 400});
    outer.AddComponent<ui::CanvasGroup>().alpha = 0.5f;
    scene.Box("Half", outer, {-50, 0}, {40, 40}, Color::White());
    GameObject& inner = scene.Panel("Inner", outer, {50, 0}, {40, 40});
    inner.AddComponent<ui::CanvasGroup>().alpha = 0.5f;
    scene.Box("Quarter", inner, {}, {40, 40}, Color::White());
    GameObject& hidden = scene.Panel("Hidden", scene.canvas, {0, 100}, {40, 40});
    hidden.AddComponent<ui::CanvasGroup>().alpha = 0;
    scene.Box("Invisible", hidden, {}, {40, 40}, Color::White());

    Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, -50, 0), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near(At(picture, 50, 0), Color(0.25f, 0.25f, 0.25f)));
    EXPECT_TRUE(Near(At(picture, 0, 100), kBackground));
}

// The window covers -50..50 both ways, so the strip, 300 high, is cut at y 50 and -50. The nested
// mask covers x 20..80 and y -30..30, which leaves x 20..50 once the window has cut it too.
TEST(UiRendererTest, MaskClipsWhatLiesBelowIt) {
    RenderScene scene;
    GameObject& window = scene.Panel("Window", scene.canvas, {}, {100, 100});
    window.AddComponent<ui::RectMask2D>();
    scene.Box("Strip", window, {0, 0}, {60, 300}, kRed);
    GameObject& nested = scene.Panel("Nested", window, {50, 0}, {60, 60});
    nested.AddComponent<ui::RectMask2D>();
    scene.Box("Corner", nested, {}, {200, 200}, kBlue);

    Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, 0, 49), kRed));
    EXPECT_TRUE(Near(At(picture, 0, 51), kBackground));  // inside the strip, outside the window
    EXPECT_TRUE(Near(At(picture, 0, -60), kBackground));
    // Nested masks clip to both: the nested one pokes out of the window but shows only inside it.
    EXPECT_TRUE(Near(At(picture, 45, 0), kBlue));
    EXPECT_TRUE(Near(At(picture, 55, 0), kBackground));
    // Inside the window but above the nested mask's top at y 30, and to the right of the strip,
    // which ends at x 30. Blue here would mean that the inner mask was ignored.
    EXPECT_TRUE(Near(At(picture, 40, 35), kBackground));
}

// Drawing goes depth first: an element, then its children, then its next sibling. At first that is
// First, Child, Second; after the move it is Second, First, Child, so the child travels with its
// parent. At (20, 0) First and Second overlap outside the child, which shows the new order of the
// two siblings themselves.
TEST(UiRendererTest, LaterInTheHierarchyIsDrawnOnTop) {
    RenderScene scene;
    GameObject& first = scene.Box("First", scene.canvas, {}, {60, 60}, kRed).gameObject();
    scene.Box("Second", scene.canvas, {10, 0}, {60, 60}, kBlue);
    scene.Box("Child", first, {}, {20, 20}, Color(0, 1, 0));

    Picture picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, 0, 0), kBlue));  // the second sibling covers the first and its child
    EXPECT_TRUE(Near(At(picture, -25, 0), kRed));
    first.SetAsLastSibling();
    picture = scene.Draw();
    EXPECT_TRUE(Near(At(picture, 0, 0), Color(0, 1, 0)));
    EXPECT_TRUE(Near(At(picture, 35, 0), kBlue));
    EXPECT_TRUE(Near(At(picture, 20, 0), kRed));
}

TEST(UiRendererTest, CanvasIsLetterboxedIntoAnOutputOfAnotherShape) {
    RenderScene scene;
    scene.renderer->SetOutputSize(400,
                                  400);  // square: the 1:2 canvas becomes 200 x 400... scaled to 200 high
    GameObject& full = scene.Panel("Full", scene.canvas, {}, {0, 0});
    full.rectTransform()->Stretch();
    full.AddComponent<ui::Image>().color = kRed;

    Picture picture = scene.Draw();
    ASSERT_EQ(picture.width, 400);
    // The height limits the scale to 400 / 400 = 1, so the canvas is 200 wide and the other 200
    // pixels are split into two bars of 100. Pixel columns 100 to 299 therefore belong to the
    // canvas, and 99 and 300 are the first ones in the bars.
    EXPECT_EQ(scene.renderer->viewport(), (Rect{{100, 0}, {200, 400}}));
    EXPECT_TRUE(Near(At(picture, 0, 0), kRed));
    EXPECT_TRUE(Near(picture.At(100, 5), kRed));
    EXPECT_TRUE(Near(picture.At(299, 395), kRed));
    const Color bars = UiRenderer::Options{}.bars;
    EXPECT_TRUE(Near(picture.At(99, 200), bars));
    EXPECT_TRUE(Near(picture.At(300, 200), bars));
    // Points in the bars belong to no screen position; the others map back onto the screen.
    EXPECT_FALSE(scene.renderer->OutputToScreen({50, 200}));
    // Output points count y from the top and screen positions from the bottom: x is 200 - 100 =
    // 100 once the left bar is taken off, and y is 400 - 100 = 300.
    EXPECT_EQ(scene.renderer->OutputToScreen({200, 100}), Vector2(100, 300));
}

TEST(UiRendererTest, HeadlessDrawingWaitsForACapture) {
    RenderScene scene;
    // Set before any frame runs, since the count of 0 below covers every frame since the scene was
    // made.
    scene.renderer->SetDrawing(UiRenderer::Drawing::OnRequest);
    scene.Box("Box", scene.canvas, {}, {40, 40}, kRed);
    scene.world.RunFrames(3, testing::kFrame);
    EXPECT_EQ(scene.renderer->framesDrawn(), 0);
    // Reading the screen at the end of a frame draws it then.
    EXPECT_TRUE(Near(At(scene.renderer->ReadScreenPixels(), 0, 0), kRed));
    EXPECT_EQ(scene.renderer->framesDrawn(), 1);
}

// A scene drawn once and then left alone: a picture, a text in a group, an invisible box and an
// inactive text, each there to be changed by one case below.
struct StillScene : RenderScene {
    // The elements are laid out so that each change has something to act on: the label sits inside
    // the group, so fading or moving the group shows, and the ghost has an alpha of 0. The closing
    // Draw uses up the changes made while building; without it the first frame counted would not
    // be a still one.
    StillScene() {
        box = &Box("Box", canvas, {-40, 0}, {40, 40}, kRed);
        box->sprite = "white";
        GameObject& panel = Panel("Group", canvas, {40, 0}, {80, 80});
        group = &panel.AddComponent<ui::CanvasGroup>();
        label = &Panel("Label", panel, {}, {80, 30}).AddComponent<ui::Text>();
        label->text = "Ready";
        ghost = &Box("Ghost", canvas, {0, 100}, {20, 20}, Color(1, 1, 1, 0));
        GameObject& off = Panel("Off", canvas, {0, -100}, {80, 30});
        hidden = &off.AddComponent<ui::Text>();
        hidden->text = "Hidden";
        off.SetActive(false);
        rounded = &Panel("Rounded", canvas, {0, 60}, {60, 30}).AddComponent<ui::RoundedRect>();
        Draw();
    }
    // Drawings made by the next frame.
    int64_t DrawingsInAFrame() {
        // Only the difference counts, because the constructor has already made a drawing.
        const int64_t before = renderer->framesDrawn();
        world.Step(testing::kFrame);
        return renderer->framesDrawn() - before;
    }

    // Plain pointers into the scene's world, which do not keep their objects alive. After the
    // Destroyed case has run, box must not be used again.
    ui::Image* box = nullptr;
    ui::CanvasGroup* group = nullptr;
    ui::Text* label = nullptr;
    ui::Image* ghost = nullptr;
    ui::Text* hidden = nullptr;
    ui::RoundedRect* rounded = nullptr;
};

// One change to a fresh StillScene and whether it should cost a drawing. A drawing can be due even
// where the pixels come out alike: Reordered moves a box that overlaps no other visible element,
// and is still expected to draw once.
struct ChangeCase {
    const char* name;
    std::function<void(StillScene&)> change;
    // Whether the picture differs afterwards, and so one drawing is made.
    bool drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChangeCase. Failures then show the case's name instead of the bytes of the struct.
void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

class FrameChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// The scene is made anew for each case, so changes do not add up. The check before the change
// stops the test if the scene is not at rest, as the next count would then prove nothing; the one
// after it shows that a change is used up by its drawing and does not cause a second.
TEST_P(FrameChangeTest, OneDrawingForAChangeAndNoneForAStillFrame) {
    StillScene scene;
    ASSERT_EQ(scene.DrawingsInAFrame(), 0) << "a still frame";
    GetParam().change(scene);
    EXPECT_EQ(scene.DrawingsInAFrame(), GetParam().drawn ? 1 : 0);
    EXPECT_EQ(scene.DrawingsInAFrame(), 0) << "the frame after";
}

// The last five cases expect no drawing: writing an equal value, or changing something invisible
// or inactive, must not count as a change. The name of each case becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, FrameChangeTest,
    ::testing::Values(
        ChangeCase{"Moved",
                   [](StillScene& s) {
                       s.box->rectTransform()->SetAnchoredPosition({-30, 0});
                   },
                   true},
        ChangeCase{"Resized",
                   [](StillScene& s) {
                       s.box->rectTransform()->SetSizeDelta({50, 40});
                   },
                   true},
        ChangeCase{"Scaled",
                   [](StillScene& s) {
                       s.box->rectTransform()->SetLocalScale({2, 2, 1});
                   },
                   true},
        ChangeCase{"Reanchored",
                   [](StillScene& s) {
                       // The anchored position stays (-40, 0) but now counts from the canvas's
                       // bottom left corner, which puts the box's centre at (-140, -200), off the
                       // screen. The change that shows is the box vanishing.
                       s.box->rectTransform()->SetAnchors({0, 0}, {0, 0});
                   },
                   true},
        ChangeCase{"ParentMoved",
                   [](StillScene& s) {
                       // The group's panel draws nothing itself; what moves in the picture is the
                       // label inside it.
                       s.group->gameObject().rectTransform()->SetAnchoredPosition({0, 50});
                   },
                   true},
        ChangeCase{"Coloured", [](StillScene& s) { s.box->color = kBlue; }, true},
        ChangeCase{"OtherPicture", [](StillScene& s) { s.box->sprite.clear(); }, true},
        ChangeCase{"Tinted", [](StillScene& s) { s.box->SetRendererColor(Color(0.5f, 0.5f, 0.5f)); }, true},
        ChangeCase{"GroupFaded", [](StillScene& s) { s.group->alpha = 0.5f; }, true},
        ChangeCase{"Retexted", [](StillScene& s) { s.label->text = "Go"; }, true},
        ChangeCase{"FontSize", [](StillScene& s) { s.label->fontSize = 20; }, true},
        ChangeCase{"Bolded", [](StillScene& s) { s.label->fontStyle = ui::Text::FontStyle::Bold; }, true},
        ChangeCase{"CornersRounded", [](StillScene& s) { s.rounded->cornerRadius = 4; }, true},
        ChangeCase{"Bordered", [](StillScene& s) { s.rounded->borderWidth = 3; }, true},
        ChangeCase{"Shadowed", [](StillScene& s) { s.rounded->shadow.blur = 6; }, true},
        ChangeCase{"Realigned", [](StillScene& s) { s.label->alignment = ui::TextAnchor::MiddleCenter; },
                   true},
        ChangeCase{"Deactivated", [](StillScene& s) { s.box->gameObject().SetActive(false); }, true},
        ChangeCase{"Activated", [](StillScene& s) { s.hidden->gameObject().SetActive(true); }, true},
        ChangeCase{"Disabled", [](StillScene& s) { s.label->SetEnabled(false); }, true},
        ChangeCase{"Added",
                   [](StillScene& s) {
                       s.Box("New", s.canvas, {0, 50}, {10, 10}, kBlue);
                   },
                   true},
        ChangeCase{"Destroyed", [](StillScene& s) { s.world.Destroy(s.box->gameObject()); }, true},
        ChangeCase{"Reordered", [](StillScene& s) { s.box->gameObject().SetAsLastSibling(); }, true},
        ChangeCase{"Masked", [](StillScene& s) { s.group->gameObject().AddComponent<ui::RectMask2D>(); },
                   true},
        ChangeCase{"ScreenResized",
                   [](StillScene& s) { s.world.GetSystem<display::Screen>()->SetResolution(100, 200); },
                   true},
        ChangeCase{"OutputResized", [](StillScene& s) { s.renderer->SetOutputSize(400, 400); }, true},
        ChangeCase{"ArtworkAdded",
                   [](StillScene& s) {
                       // The scene uses no picture of this name, and the drawing paints nothing,
                       // yet one new drawing is expected: an addition to the catalogue counts as a
                       // change by itself.
                       ArtworkCatalog::Of(s.world).AddDrawing("other", [](Painter&, std::string_view) {});
                   },
                   true},
        // What leaves the picture as it was draws nothing.
        ChangeCase{"SameColour", [](StillScene& s) { s.box->color = kRed; }, false},
        ChangeCase{"SameText", [](StillScene& s) { s.label->text = "Ready"; }, false},
        ChangeCase{"InvisibleMoved", [](StillScene& s) { s.ghost->rectTransform()->SetAnchoredPosition({}); },
                   false},
        ChangeCase{"InactiveRetexted", [](StillScene& s) { s.hidden->text = "Still hidden"; }, false},
        ChangeCase{"Nothing", [](StillScene&) {}, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

TEST(FrameChangeTest, TheGameKeepsItsTimeWhileNothingIsDrawnAndItsChangeShowsInTheFrameItIsMade) {
    StillScene scene;
    int resumedInFrame = -1;
    // A coroutine lambda reaches its captures through the lambda object, so it is kept in a named
    // variable that outlives the wait. Called as a temporary, it would be gone when the routine
    // resumes and writes the label.
    auto countdown = [&]() -> Routine {
        co_await WaitForSeconds(0.5f);
        scene.label->text = "Time's up";
        resumedInFrame = static_cast<int>(scene.world.time().frameCount());
    };
    scene.label->StartCoroutine(countdown());
    const int64_t started = scene.world.time().frameCount();
    int64_t drawings = 0;
    for (int frame = 0; frame < 40; ++frame) {
        drawings += scene.DrawingsInAFrame();
    }
    // 0.5 s of 60 frames a second: the wait ends in the 30th or 31st frame after it began, drawn or not.
    EXPECT_NEAR(resumedInFrame - started, 30, 1);
    // 40 frames stepped here and one run by the scene's own Draw make 41, so time moved on in the
    // frames that drew nothing as well.
    EXPECT_NEAR(scene.world.time().timeAsDouble(), 41 * testing::kFrame, 1e-9);
    EXPECT_EQ(drawings, 1);
    // The label is changed partway through a frame, and that same frame must be the one drawn, not
    // the next.
    EXPECT_EQ(scene.renderer->lastDrawnFrame(), resumedInFrame);
}

// The tween starts where the box already is, so the first drawing comes from movement and not from
// a jump to the start. At 60 frames a second, 0.1 s takes about 6 frames; the limit of 20 ends the
// loop if the box never arrives, and the counts then differ.
TEST(FrameChangeTest, ATweenDrawsEachFrameItMovesAndNoneOnceItEnds) {
    StillScene scene;
    RectTransform& moved = *scene.box->rectTransform();
    tween::TweenSystem::Of(scene.world).AnchoredPosition(moved, {-40, 0}, {-40, 60}, 0.1f);
    int frames = 0;
    int64_t drawings = 0;
    while (moved.anchoredPosition().y < 60 && frames < 20) {
        drawings += scene.DrawingsInAFrame();
        ++frames;
    }
    EXPECT_EQ(drawings, frames);
    EXPECT_EQ(scene.DrawingsInAFrame(), 0);
    // The drawing kept is the last one: the box where the tween left it.
    EXPECT_TRUE(Near(At(scene.renderer->ReadScreenPixels(), -40, 60), kRed));
    // The box now covers y 40..80, so its old centre is bare again. Both samples use x -40, clear
    // of the rounded box, which begins at x -30 and overlaps the moved box's right side.
    EXPECT_TRUE(Near(At(scene.renderer->ReadScreenPixels(), -40, 0), kBackground));
}

}  // namespace
}  // namespace platform::render
