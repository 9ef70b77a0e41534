/*
 * Holds the shared builders from which the screens are put together. Most of them go through
 * CreatePlaced, which makes an object of fixed size at one anchor point, and then add a component
 * and the theme's look to it. StackInPanel works afterwards on a finished panel, replacing the
 * children's anchors with a column. The builders return references to objects that the world
 * creates, so callers can go on adjusting them.
 */
#include "scenes/ScreenParts.h"

#include <algorithm>
#include <utility>

namespace scenes {

platform::GameObject& CreateFullScreen(platform::World& world, const char* name,
                                       platform::GameObject& parent) {
    platform::GameObject& object = world.CreateObject(name, &parent);
    object.rectTransform()->Stretch();
    return object;
}

// Both anchors are the same point, so the rectangle does not stretch with its parent and the size
// delta is its full size. StackInPanel relies on this when it reads a child's height.
platform::GameObject& CreatePlaced(platform::World& world, const char* name, platform::GameObject& parent,
                                   platform::Vector2 anchor, platform::Vector2 size) {
    platform::GameObject& object = world.CreateObject(name, &parent);
    object.rectTransform()->SetAnchors(anchor, anchor);
    object.rectTransform()->SetSizeDelta(size);
    return object;
}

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

platform::ui::Text& Words(platform::World& world, const char* name, platform::GameObject& parent,
                          std::string text, int size, platform::Vector2 anchor, platform::Vector2 box,
                          platform::Color colour) {
    platform::ui::Text& words = CreateText(world, name, parent, std::move(text), size, anchor, box);
    words.color = colour;
    return words;
}

platform::ui::Image& Picture(platform::World& world, const char* name, platform::GameObject& parent,
                             platform::Vector2 anchor, platform::Vector2 size, std::string sprite) {
    platform::ui::Image& image = AddImage(CreatePlaced(world, name, parent, anchor, size),
                                          platform::Color::White(), std::move(sprite));
    image.raycastTarget = false;
    return image;
}

platform::ui::Button& CreateButton(platform::World& world, const char* name, platform::GameObject& parent,
                                   std::string label, platform::Vector2 anchor, platform::Vector2 size,
                                   theme::ButtonKind kind) {
    platform::GameObject& object = CreatePlaced(world, name, parent, anchor, size);
    auto& shape = object.AddComponent<platform::ui::RoundedRect>();
    // A pill: the radius is lowered to half the height.
    shape.cornerRadius = size.y;
    const bool primary = kind == theme::ButtonKind::Primary;
    if (primary) {
        shape.color = theme::kAccent;
        shape.sheen = 0.16f;
        shape.shadow = {theme::kButtonShadow.offset, theme::kButtonShadow.blur, theme::kButtonShadow.color};
    } else {
        shape.color = theme::kSecondaryFill;
        shape.borderWidth = theme::kBorderWidth;
        shape.borderColor = theme::kSecondaryBorder;
    }
    auto& button = object.AddComponent<platform::ui::Button>();
    // The label is 0.4 of the height, cut to whole units: an 88-unit button gives 35, unless
    // `kLabelSize` is smaller. The readable minimum is applied last and so wins over both limits.
    const int labelSize = std::min(theme::kLabelSize, static_cast<int>(size.y * 0.4f));
    // The caption is narrower than the button by half its height, which keeps words off the round
    // ends: a 280 by 88 button leaves 236 units.
    platform::ui::Text& caption = CreateText(world, "Label", object, std::move(label),
                                             std::max(labelSize, theme::kSmallestReadableSize), {0.5f, 0.5f},
                                             {size.x - size.y * 0.5f, size.y});
    caption.color = primary ? theme::kOnAccent : theme::kText;
    caption.fontStyle = platform::ui::Text::FontStyle::Bold;
    return button;
}

platform::ui::RoundedRect& AddPanelLook(platform::GameObject& object, platform::Color fill) {
    auto& shape = object.AddComponent<platform::ui::RoundedRect>();
    shape.color = fill;
    shape.cornerRadius = theme::kPanelRadius;
    shape.borderWidth = theme::kBorderWidth;
    shape.borderColor = theme::kSurfaceBorder;
    shape.sheen = 0.12f;
    shape.shadow = {theme::kPanelShadow.offset, theme::kPanelShadow.blur, theme::kPanelShadow.color};
    return shape;
}

platform::GameObject& CreatePanel(platform::World& world, const char* name, platform::GameObject& parent,
                                  platform::Vector2 anchor, platform::Vector2 size) {
    platform::GameObject& panel = CreatePlaced(world, name, parent, anchor, size);
    AddPanelLook(panel);
    return panel;
}

// `top` is the distance from the panel's top edge to the next free place. With padding 40, gap 20
// and children 100 and 160 high, the children start at 40 and 160, `top` ends at 320 and the panel
// becomes 360 high. Nothing is tracked afterwards: call it again when a child is shown, hidden or
// resized. Repeating it is harmless, because the children's sizes are not changed.
void StackInPanel(platform::GameObject& panel, float padding, float gap) {
    float top = padding;
    bool first = true;
    for (size_t index = 0; index < panel.childCount(); ++index) {
        platform::GameObject& child = *panel.GetChild(index);
        platform::RectTransform* rect = child.rectTransform();
        // A hidden child takes neither height nor gap. Its own flag is what counts, so a panel
        // inside a hidden pop-up can still be stacked.
        if (!child.activeSelf() || !rect) {
            continue;
        }
        // The gap goes before each child but the first, so none is left over at the bottom.
        if (!first) {
            top += gap;
        }
        first = false;
        const platform::Vector2 size = rect->sizeDelta();
        // Anchor and pivot both move to the top centre, so the position is simply the distance
        // down, negative because y points up.
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, -top});
        top += size.y;
    }
    platform::RectTransform* own = panel.rectTransform();
    // With no active child this leaves a panel of twice the padding.
    own->SetSizeDelta({own->sizeDelta().x, top + padding});
}

// The caller adds the rest of the screen to the returned state's object. The title and explanation
// have fixed places: on the 1920-unit canvas the title's box ends at 1456 and the explanation's
// starts at about 1426 and reaches down to 1186, so further content belongs below that.
platform::State& CreateScreenState(platform::World& world, const char* name, platform::GameObject& machine,
                                   std::string title, std::string explanation) {
    platform::GameObject& screen = CreateFullScreen(world, name, machine);
    // Hidden first, so that nothing on it wakes before the screen is entered.
    screen.SetActive(false);
    AddImage(screen, kBackgroundColor);
    CreateText(world, "Title", screen, std::move(title), theme::kTitleSize, {0.5f, 0.8f}, {1000, 160})
        .fontStyle = platform::ui::Text::FontStyle::Bold;
    // Without an explanation no object is made, which leaves that area free for the screen's own
    // parts.
    if (!explanation.empty()) {
        platform::ui::Text& words = CreateText(world, "Explanation", screen, std::move(explanation),
                                               theme::kBodySize, {0.5f, 0.68f}, {900, 240});
        words.color = theme::kTextMuted;
    }
    return screen.AddComponent<platform::State>();
}

}  // namespace scenes
