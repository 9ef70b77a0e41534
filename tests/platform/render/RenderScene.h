/*
 * Builds a small world with a screen, a canvas and a renderer for tests that check drawn pixels. A
 * test adds objects with Panel or Box, calls Draw to get a picture, then looks up points with At
 * and compares them through Near. The black background makes translucent white come out as a plain
 * grey level.
 */
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace platform::render::testing {

constexpr double kFrame = 1.0 / 60;
inline const Color kBackground = Color::Black();

// A 200 x 400 screen showing a 200 x 400 canvas, so one canvas unit is one pixel: the canvas point
// (x, y) is the output pixel (100 + x, 200 - y).
struct RenderScene {
    RenderScene() : canvas(world.CreateObject("Canvas")) {
        world.AddSystem<display::Screen>().SetResolution(200, 400);
        ui::EventSystem::Of(world).scaling.referenceResolution = {200, 400};
        canvas.rectTransform()->SetSizeDelta({200, 400});
        renderer = &world.AddSystem<UiRenderer>(world, UiRenderer::Options{.background = kBackground});
        // A picture that is white where it is drawn, so its tint shows as it is.
        ArtworkCatalog::Of(world).AddDrawing("white", [](Painter& painter, std::string_view) {
            painter.SetColor(Color::White());
            painter.Paint();
        });
    }

    GameObject& Panel(const char* name, GameObject& parent, Vector2 centre, Vector2 size) {
        GameObject& object = world.CreateObject(name, &parent);
        object.rectTransform()->SetAnchoredPosition(centre);
        object.rectTransform()->SetSizeDelta(size);
        return object;
    }
    ui::Image& Box(const char* name, GameObject& parent, Vector2 centre, Vector2 size, Color color) {
        ui::Image& image = Panel(name, parent, centre, size).AddComponent<ui::Image>();
        image.color = color;
        return image;
    }

    // Each call advances the world by a sixtieth of a second before reading, so two calls in one
    // test show two successive frames.
    Picture Draw() {
        world.Step(kFrame);
        return renderer->ReadScreenPixels();
    }

    // Must stay above canvas: members are initialised in declaration order, and that reference is
    // bound to an object this world creates.
    World world;
    GameObject& canvas;
    UiRenderer* renderer = nullptr;
};

// The pixel at canvas point (x, y).
inline Color At(const Picture& picture, float x, float y) {
    // Floor, unlike a bare cast, also rounds down below zero, so a point just left of the picture
    // does not land in column 0. Canvas point (80.5, 170.5) becomes pixel (180, 29).
    return picture.At(static_cast<int>(std::floor(100 + x)), static_cast<int>(std::floor(200 - y)));
}

inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 2.5f / 255) {
    bool close = std::abs(actual.r - expected.r) <= tolerance &&
                 std::abs(actual.g - expected.g) <= tolerance &&
                 std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255 << ", "
           << actual.a * 255 << ") expected (" << expected.r * 255 << ", " << expected.g * 255 << ", "
           << expected.b * 255 << ", " << expected.a * 255 << ")";
}

}  // namespace platform::render::testing
