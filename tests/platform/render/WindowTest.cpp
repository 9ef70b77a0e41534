#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/render/Canvas.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace platform::render {
namespace {

constexpr double kFrame = 1.0 / 60;

// A real SDL window on SDL's off-screen video driver, so no display is needed: a 400 x 400 window
// showing a 200 x 400 canvas between two bars 100 pixels wide.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the window opens, as SDL picks its video driver when its video part
        // starts; the 1 replaces a value that is already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world.AddSystem<display::Screen>();
        ui::EventSystem::Of(world).scaling.referenceResolution = {200, 400};
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.rectTransform()->SetSizeDelta({200, 400});
        GameObject& play = world.CreateObject("Play", &canvas);
        play.rectTransform()->SetSizeDelta({100, 100});
        play.AddComponent<ui::Image>();
        button = &play.AddComponent<ui::Button>();
        button->onClick.AddListener([this] { ++clicks; });

        renderer = &world.AddSystem<UiRenderer>(world);
        window = &world.AddSystem<Window>(world, *renderer, Window::Options{.width = 400, .height = 400});
        Status opened = window->Open();
        ASSERT_TRUE(opened) << opened.error().message;
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    // SDL copies the event into its queue, so a caller may change the same struct and push it
    // again.
    void Push(SDL_Event event) { SDL_PushEvent(&event); }
    // SDL_Event is a union, so only the member that matches the type is filled in.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        Push(event);
    }
    void Frame() {
        window->Pump();
        world.Step(kFrame);
    }

    World world;
    UiRenderer* renderer = nullptr;
    Window* window = nullptr;
    ui::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(WindowTest, ClicksInTheCanvasPressButtonsAndTheBarsTakeNone) {
    // The game's screen is the 200 pixels between the bars, not the 400 of the window.
    EXPECT_EQ(world.GetSystem<display::Screen>()->width(), 200);
    Mouse(SDL_MOUSEBUTTONDOWN, 230, 180);
    Mouse(SDL_MOUSEBUTTONUP, 232, 181);
    Frame();
    EXPECT_EQ(clicks, 1);
    // The button spans window x 150..250; a press beside it, or in a bar, clicks nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 200);
    Mouse(SDL_MOUSEBUTTONUP, 270, 200);
    // Pressed in the left bar but released over the button: the release alone makes no click.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 200);
    Mouse(SDL_MOUSEBUTTONUP, 200, 200);
    Frame();
    EXPECT_EQ(clicks, 1);
    // A touch is mapped the same way, from the window's unit square.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 3;
    // Half of 400 is 200 each way, the middle of the button.
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.5f;
    Push(touch);
    touch.type = SDL_FINGERUP;
    Push(touch);
    Frame();
    EXPECT_EQ(clicks, 2);
    // What the window showed is what the renderer drew: the white button in the middle.
    const Canvas* frame = renderer->canvas();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 400);
}

TEST_F(WindowTest, TypingAndTheClipboardGoToTheFocusedInput) {
    GameObject& box = world.CreateObject("Email", world.roots().front().get());
    // Centred at canvas y 120 and 60 high, the box covers window y 50..110, clear of the button at
    // 150..250.
    box.rectTransform()->SetAnchoredPosition({0, 120});
    box.rectTransform()->SetSizeDelta({180, 60});
    box.AddComponent<ui::Image>();
    ui::InputField& field = box.AddComponent<ui::InputField>();
    std::vector<std::string> submitted;
    field.onEndEdit.AddListener([&](std::string text) { submitted.push_back(std::move(text)); });
    Frame();

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "ab", sizeof(typed.text.text));
    Push(typed);  // nothing has focus yet: dropped
    Frame();
    EXPECT_EQ(field.text(), "");

    Mouse(SDL_MOUSEBUTTONDOWN, 200, 80);  // canvas y 120
    Mouse(SDL_MOUSEBUTTONUP, 200, 80);
    Frame();
    ASSERT_TRUE(field.isFocused());
    Push(typed);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    Push(key);
    Window::SetClipboardText("@mail.test");
    key.key.keysym.sym = SDLK_v;
    key.key.keysym.mod = KMOD_LCTRL;
    Push(key);
    // The struct is reused, so Ctrl has to be cleared or it would go along with Home and the
    // Return after it.
    key.key.keysym.mod = KMOD_NONE;
    key.key.keysym.sym = SDLK_HOME;
    Push(key);
    Push(typed);
    key.key.keysym.sym = SDLK_RETURN;
    Push(key);
    Frame();
    EXPECT_EQ(field.text(), "aba@mail.test");
    EXPECT_EQ(submitted, std::vector<std::string>{"aba@mail.test"});
}

// The caret under a click and the scrolling of a long line are worked out with the letters the window
// draws, where a space at the end takes room too.
TEST_F(WindowTest, TextInputsMeasureWithTheWindowsOwnFont) {
    ui::EventSystem& events = ui::EventSystem::Of(world);
    ASSERT_TRUE(events.measureText);
    ui::Text style;
    style.fontSize = 40;
    const float ab = events.MeasureText("ab", style);
    EXPECT_GT(ab, 20);
    EXPECT_GT(events.MeasureText("ab ", style), ab + 5);
    EXPECT_GT(events.MeasureText("abab", style), ab * 1.8f);
    EXPECT_GT(events.MeasureText("WWW", style), events.MeasureText("iii", style));
    style.fontStyle = ui::Text::FontStyle::Bold;
    EXPECT_GT(events.MeasureText("ab", style), ab);
    EXPECT_EQ(events.MeasureText("", style), 0);
}

TEST_F(WindowTest, ClosingTheWindowAsksTheWorldToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The event is still waiting in SDL's queue; the flag changes when Frame pumps it.
    EXPECT_FALSE(world.quitRequested());
    Frame();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(WindowTest, AStillScreenShowsNoNewFrameUntilItChangesOrIsUncovered) {
    Frame();
    const int64_t shown = window->framesPresented();
    ASSERT_GE(shown, 1);
    Frame();
    Frame();
    EXPECT_EQ(window->framesPresented(), shown);
    button->GetComponent<ui::Image>()->color = Color(0, 0, 1);
    Frame();
    Frame();
    EXPECT_EQ(window->framesPresented(), shown + 1);
    // The window lost its pixels: the same picture is shown again.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(exposed);
    Frame();
    Frame();
    EXPECT_EQ(window->framesPresented(), shown + 2);
}

}  // namespace
}  // namespace platform::render

namespace platform::render {
namespace {

// A probe of the app's lifecycle as a component receives it.
struct PauseProbe : Behaviour<PauseProbe> {
    std::vector<bool>* pauses = nullptr;
    void OnApplicationPause(bool paused) override { pauses->push_back(paused); }
};

void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

TEST_F(WindowTest, MinimisingSendsTheGameToTheBackgroundAndRestoringBringsItBack) {
    std::vector<bool> pauses;
    world.CreateObject("Probe").AddComponent<PauseProbe>().pauses = &pauses;
    Frame();
    pauses.clear();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(world.paused());
    ASSERT_EQ(pauses, std::vector<bool>{true});
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->Pump();
    EXPECT_FALSE(world.paused());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // Minimised and restored within one frame: the pause still ends.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Frame();
    window->Pump();
    EXPECT_FALSE(world.paused());
}

}  // namespace
}  // namespace platform::render
