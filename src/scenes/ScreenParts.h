#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Small builders for the pieces every screen is made of, so that a scene reads top to bottom as the
// list of its screens. Positions are anchors in the parent rectangle ((0,0) lower left, (1,1) upper
// right) and sizes are in canvas units.
namespace scenes {

inline constexpr platform::Color kBackgroundColor = platform::Color::FromBytes(24, 18, 54);
inline constexpr platform::Color kPanelColor = platform::Color::FromBytes(48, 36, 102);
inline constexpr platform::Color kTextColor = platform::Color::FromBytes(255, 255, 255);
inline constexpr platform::Color kAccentColor = platform::Color::FromBytes(255, 196, 0);

// An object that fills its parent.
platform::GameObject& CreateFullScreen(platform::World& world, const char* name,
                                       platform::GameObject& parent);

// A rectangle of `size` centred on the point `anchor` of the parent.
platform::GameObject& CreatePlaced(platform::World& world, const char* name, platform::GameObject& parent,
                                   platform::Vector2 anchor, platform::Vector2 size);

platform::ui::Image& AddImage(platform::GameObject& object, platform::Color color, std::string sprite = {});

platform::ui::Text& CreateText(platform::World& world, const char* name, platform::GameObject& parent,
                               std::string text, int fontSize, platform::Vector2 anchor,
                               platform::Vector2 size);

// A button with a background image and a centred label.
platform::ui::Button& CreateButton(platform::World& world, const char* name, platform::GameObject& parent,
                                   std::string label, platform::Vector2 anchor, platform::Vector2 size);

// A full screen that is a state of the machine on `machine`: hidden until entered, with a background
// and a title near its top.
platform::State& CreateScreenState(platform::World& world, const char* name, platform::GameObject& machine,
                                   std::string title);

}  // namespace scenes
