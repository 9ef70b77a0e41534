/*
 * Follows a link tag from text to action. Parsing puts its id on the runs it encloses, LinkAt
 * turns a point in the text's rectangle into the id drawn there, and a tap on that id opens a web
 * address. The geometry tests use a fixed width per byte, handed straight to LinkAt or, for taps,
 * set on the event system first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/MyTextMeshLinkHandler.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLinks.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::UiScene;

TEST(TextLinksTest, LinkTagsMarkTheirStretchAndBadOnesShowAsWritten) {
    // The bold part inside the link makes a run of its own, so one link spans two runs that carry
    // the same id.
    const std::vector<TextRun> runs = RichText::Parse("Read <link=\"id_1\">the <b>terms</b></link> now");
    ASSERT_EQ(runs.size(), 4U);
    EXPECT_EQ(runs[0].text, "Read ");
    EXPECT_EQ(runs[0].link, "");
    EXPECT_EQ(runs[1].text, "the ");
    EXPECT_EQ(runs[1].link, "id_1");
    EXPECT_EQ(runs[2].text, "terms");
    EXPECT_EQ(runs[2].link, "id_1");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[3].link, "");
    EXPECT_EQ(RichText::Strip("<link=id_2>privacy</link>"), "privacy");
    // An empty id makes no link, so both tags stay in the visible text.
    EXPECT_EQ(RichText::Strip("<link=>x</link>"), "<link=>x</link>");
}

// Every byte is 10 units wide in these tests, so places in the text are easy to count.
float TenUnitsAByte(std::string_view text, const Text& /*style*/) {
    // The style is ignored, so bold and font size change no widths; the font size still sets the
    // line height.
    return 10.0f * static_cast<float>(text.size());
}

struct LinkScene {
    UiScene scene;
    // The members initialise each other in order: the scene must come before the panel, and the
    // panel before its text.
    GameObject& object = scene.Panel("Links", scene.canvas, {0, 0}, {400, 200});
    Text& text = object.AddComponent<Text>();

    explicit LinkScene(std::string content, TextAnchor alignment = TextAnchor::MiddleCenter) {
        text.text = std::move(content);
        text.fontSize = 40;
        text.alignment = alignment;
    }
    std::string At(Vector2 point) const { return TextLinks::LinkAt(text, point, TenUnitsAByte); }
};

TEST(TextLinksTest, FindsTheLinkUnderThePointOfACentredLine) {
    // "ab terms cd" is 110 wide, centred in 400: it starts at -55; "terms" covers -25 to 25.
    LinkScene links("ab <link=\"id_1\">terms</link> cd");
    EXPECT_EQ(links.At({0, 0}), "id_1");
    EXPECT_EQ(links.At({-24, 10}), "id_1");
    EXPECT_EQ(links.At({-40, 0}), "") << "on \"ab\"";
    EXPECT_EQ(links.At({40, 0}), "") << "on \"cd\"";
    EXPECT_EQ(links.At({0, 40}), "") << "above the line, which is 46.8 high";
    EXPECT_EQ(links.At({300, 0}), "") << "outside the rectangle";
}

TEST(TextLinksTest, FindsLinksOnTheLinesAWrappedTextBreaksInto) {
    // 40 characters do not fit 400 units: "aaaaaaaaaaaaaaaaaaaa" (200) and "terms" would; the break
    // falls at the space before the link, which starts the second line at the left.
    LinkScene links("aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbb <link=id_2>privacy</link>", TextAnchor::UpperLeft);
    const float top = 100;
    const float line = 40 * TextLinks::kLineHeight;
    EXPECT_EQ(links.At({-195, top - line * 0.5f}), "") << "first line";
    EXPECT_EQ(links.At({-195, top - line * 1.5f}), "id_2") << "second line, first character";
    // "privacy" is 7 bytes and covers -200 to -130, so -125 is just past it.
    EXPECT_EQ(links.At({-200 + 75, top - line * 1.5f}), "") << "past \"privacy\"";
}

TEST(MyTextMeshLinkHandlerTest, TapsOnTheTermsAndPrivacyLinksOpenTheirPagesAndNothingElseDoes) {
    UiScene scene;
    scene.events.measureText = TenUnitsAByte;
    GameObject& object = scene.Panel("Links", scene.canvas, {0, 0}, {600, 100});
    Text& text = object.AddComponent<Text>();
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;
    // 25 characters, 250 wide, from -125: "terms" -125..-75, "privacy" -35..35, "other" 75..125.
    text.text = "<link=id_1>terms</link> or <link=id_2>privacy</link> or <link=id_3>other</link>";
    device::ScriptedDeviceServices device;
    auto& handler = object.AddComponent<app::MyTextMeshLinkHandler>();
    handler.termsAddress = "https://tarrowin.test/terms";
    handler.privacyAddress = "https://tarrowin.test/privacy";
    handler.deviceServices = &device;
    scene.world.Step(testing::kFrame);

    // The points hit "terms", "privacy", "other" and the " or " between -75 and -35. The handler
    // is given no address for id_3, so the last two open nothing.
    for (Vector2 point : {Vector2{-110, 0}, Vector2{0, 0}, Vector2{100, 0}, Vector2{-55, 0}}) {
        scene.TapAt(point);
        scene.world.Step(testing::kFrame);
    }
    EXPECT_EQ(device.openedAddresses,
              (std::vector<std::string>{"https://tarrowin.test/terms", "https://tarrowin.test/privacy"}));
}

}  // namespace
}  // namespace platform::ui
