#pragma once

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace platform::ui::testing {

constexpr double kFrame = 1.0 / 60;

// A world with a 1080 x 1920 canvas centred on the origin and an event system whose screen is the
// canvas itself, so a screen pixel is a canvas unit shifted by half the canvas.
struct UiScene {
    UiScene() : canvas(world.CreateObject("Canvas")), events(EventSystem::Of(world)) {
        canvas.rectTransform()->SetSizeDelta({1080, 1920});
    }

    // A rectangle of `size` whose centre sits `centre` away from the parent's centre.
    GameObject& Panel(const char* name, GameObject& parent, Vector2 centre, Vector2 size) {
        GameObject& object = world.CreateObject(name, &parent);
        object.rectTransform()->SetAnchoredPosition(centre);
        object.rectTransform()->SetSizeDelta(size);
        return object;
    }
    Button& MakeButton(const char* name, GameObject& parent, Vector2 centre = {}, Vector2 size = {200, 100}) {
        GameObject& object = Panel(name, parent, centre, size);
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }

    Vector2 Screen(Vector2 worldPosition) const { return events.mapping().WorldToScreen(worldPosition); }
    GameObject* TapAt(Vector2 worldPosition) { return events.Tap(Screen(worldPosition)); }

    World world;
    GameObject& canvas;
    EventSystem& events;
};

}  // namespace platform::ui::testing
