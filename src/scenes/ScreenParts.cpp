/*
 * Builders that rest on one another: an object is created full size or at an anchor, then given an
 * image, a text or a button. Each returns a reference to what it made, so that a caller can change
 * the defaults afterwards, such as the colour of a text.
 */
#include "scenes/ScreenParts.h"

namespace scenes {

platform::GameObject& CreateFullScreen(platform::World& world, const char* name,
                                       platform::GameObject& parent) {
    platform::GameObject& object = world.CreateObject(name, &parent);
    object.rectTransform()->Stretch();
    return object;
}

// Both anchors fall on one point, so the size delta is the real size whatever the parent measures.
// On a parent 1920 high, an anchor y of 0.8 puts the centre 0.3 * 1920 = 576 units above the
// middle.
platform::GameObject& CreatePlaced(platform::World& world, const char* name, platform::GameObject& parent,
                                   platform::Vector2 anchor, platform::Vector2 size) {
    platform::GameObject& object = world.CreateObject(name, &parent);
    object.rectTransform()->SetAnchors(anchor, anchor);
    object.rectTransform()->SetSizeDelta(size);
    return object;
}

// Leaves raycastTarget at the component's default; a picture that must let touches through has it
// turned off by the caller.
platform::ui::Image& AddImage(platform::GameObject& object, platform::Color color, std::string sprite) {
    auto& image = object.AddComponent<platform::ui::Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    return image;
}

platform::ui::Text& CreateText(platform::World& world, const char* name, platform::GameObject& parent,
                               std::string text, int fontSize, platform::Vector2 anchor,
                               platform::Vector2 size) {
    auto& label = CreatePlaced(world, name, parent, anchor, size).AddComponent<platform::ui::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = kTextColor;
    label.alignment = platform::ui::TextAnchor::MiddleCenter;
    // Words on a screen do not take touches meant for what is under them.
    label.raycastTarget = false;
    return label;
}

platform::ui::Button& CreateButton(platform::World& world, const char* name, platform::GameObject& parent,
                                   std::string label, platform::Vector2 anchor, platform::Vector2 size) {
    platform::GameObject& object = CreatePlaced(world, name, parent, anchor, size);
    AddImage(object, kAccentColor, "button");
    auto& button = object.AddComponent<platform::ui::Button>();
    // The caption is as large as the button, but CreateText makes it no target of touches, so they
    // reach the button's own image.
    platform::ui::Text& caption =
        CreateText(world, "Label", object, std::move(label), 48, {0.5f, 0.5f}, size);
    caption.color = kBackgroundColor;
    return button;
}

// The screen becomes a child of `machine`, and nothing here shows it again after hiding it: that
// is left to entering the state.
platform::State& CreateScreenState(platform::World& world, const char* name, platform::GameObject& machine,
                                   std::string title) {
    platform::GameObject& screen = CreateFullScreen(world, name, machine);
    // Hidden first, so that nothing on it wakes before the screen is entered.
    screen.SetActive(false);
    AddImage(screen, kBackgroundColor);
    CreateText(world, "Title", screen, std::move(title), 72, {0.5f, 0.8f}, {960, 160});
    return screen.AddComponent<platform::State>();
}

}  // namespace scenes
