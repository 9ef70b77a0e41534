#pragma once

#include <string>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/Text.h"
#include "scenes/Theme.h"

// Small builders for the pieces every screen is made of, so that a scene reads top to bottom as the
// list of its screens. Positions are anchors in the parent rectangle ((0,0) lower left, (1,1) upper
// right) and sizes are in canvas units.
namespace scenes {

inline constexpr platform::Color kBackgroundColor = theme::kBackground;
inline constexpr platform::Color kPanelColor = theme::kSurface;
inline constexpr platform::Color kTextColor = theme::kText;
inline constexpr platform::Color kAccentColor = theme::kAccent;

// An object that fills its parent.
platform::GameObject& CreateFullScreen(platform::World& world, const char* name,
                                       platform::GameObject& parent);

// A rectangle of `size` centred on the point `anchor` of the parent.
platform::GameObject& CreatePlaced(platform::World& world, const char* name, platform::GameObject& parent,
                                   platform::Vector2 anchor, platform::Vector2 size);

platform::ui::Image& AddImage(platform::GameObject& object, platform::Color color, std::string sprite = {});

// A text in a colour of its own, placed as CreateText places it.
platform::ui::Text& Words(platform::World& world, const char* name, platform::GameObject& parent,
                          std::string text, int size, platform::Vector2 anchor, platform::Vector2 box,
                          platform::Color colour = theme::kText);

// A picture that lets taps through to what is under it.
platform::ui::Image& Picture(platform::World& world, const char* name, platform::GameObject& parent,
                             platform::Vector2 anchor, platform::Vector2 size, std::string sprite = {});

// A button that runs `action` on `target` while the target lives.
template <typename Target, typename Action>
void OnClick(platform::ui::Button& button, Target& target, Action action) {
    button.onClick.AddListener(target, [ref = platform::Ref<Target>(&target), action] {
        if (ref) {
            action(*ref);
        }
    });
}

platform::ui::Text& CreateText(platform::World& world, const char* name, platform::GameObject& parent,
                               std::string text, int fontSize, platform::Vector2 anchor,
                               platform::Vector2 size);

// A pill-shaped button with a centred label, of the theme's kind: a primary button is filled with
// the accent colour, a secondary one is outlined.
platform::ui::Button& CreateButton(platform::World& world, const char* name, platform::GameObject& parent,
                                   std::string label, platform::Vector2 anchor, platform::Vector2 size,
                                   theme::ButtonKind kind = theme::ButtonKind::Primary);

// The theme's rounded box (fill, border, radius) on `object`, with the panel's soft shadow.
platform::ui::RoundedRect& AddPanelLook(platform::GameObject& object, platform::Color fill = theme::kSurface);

// A pop-up's panel: a rounded box with a border and a shadow, centred on `anchor`.
platform::GameObject& CreatePanel(platform::World& world, const char* name, platform::GameObject& parent,
                                  platform::Vector2 anchor, platform::Vector2 size);

// Sizes a panel to its content: its active children, in order, are stacked from its top edge down
// with `gap` between them and `padding` around them, each centred across, and the panel's height is
// made to fit them. Widths stay as they are.
void StackInPanel(platform::GameObject& panel, float padding = theme::kPadding, float gap = theme::kGap);

// A full screen that is a state of the machine on `machine`: hidden until entered, with a background,
// a title near its top and, when given, a short explanation under the title.
platform::State& CreateScreenState(platform::World& world, const char* name, platform::GameObject& machine,
                                   std::string title, std::string explanation = {});

}  // namespace scenes
