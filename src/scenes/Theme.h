#pragma once

#include "platform/engine/Math.h"

// The game's visual language in one place: every screen takes its sizes, colours and shapes from
// here, so that screens built later look like the ones built first. Lengths are canvas units of the
// 1080 x 1920 reference canvas; a 540 x 960 screen shows them at half size, so 28 units is the 14 px
// floor for words a player must read.
namespace scenes::theme {

using platform::Color;

// ---- type scale
inline constexpr int kDisplaySize = 112;  // the game's name on the loading screen
inline constexpr int kTitleSize = 72;     // a screen's title
inline constexpr int kHeadingSize = 60;   // a dialog's title, a card's counter
inline constexpr int kLabelSize = 44;     // button captions, amounts
inline constexpr int kBodySize = 40;      // explanations
inline constexpr int kCaptionSize = 32;   // small print
inline constexpr int kSmallestReadableSize = 28;

// ---- palette
inline constexpr Color kBackground = Color::FromBytes(24, 18, 54);
inline constexpr Color kSurface = Color::FromBytes(46, 36, 104);
inline constexpr Color kSurfaceBorder = Color::FromBytes(118, 100, 206);
inline constexpr Color kText = Color::FromBytes(255, 255, 255);
inline constexpr Color kTextMuted = Color::FromBytes(206, 200, 240);
inline constexpr Color kAccent = Color::FromBytes(255, 196, 0);
inline constexpr Color kOnAccent = Color::FromBytes(44, 26, 70);
inline constexpr Color kSecondaryFill = Color(1, 1, 1, 0.08f);
inline constexpr Color kSecondaryBorder = Color::FromBytes(214, 206, 255);
inline constexpr Color kDim = Color(0, 0, 0, 0.62f);
inline constexpr Color kError = Color::FromBytes(255, 120, 120);

// ---- spacing: 32 units are the 16 px that must at least lie between two buttons at 540 x 960
inline constexpr float kGap = 32;
inline constexpr float kPadding = 56;
inline constexpr float kScreenMargin = 60;

// ---- shapes
inline constexpr float kPanelRadius = 40;
inline constexpr float kBorderWidth = 4;
inline constexpr float kButtonHeight = 128;
inline constexpr float kButtonWidth = 760;

struct Shadow {
    platform::Vector2 offset;
    float blur;
    Color color;
};
inline constexpr Shadow kPanelShadow{{0, -16}, 44, Color(0, 0, 0, 0.55f)};
inline constexpr Shadow kButtonShadow{{0, -6}, 16, Color(0, 0, 0, 0.35f)};

// Primary: the one thing the screen asks for. Secondary: the other ways on, quieter.
enum class ButtonKind { Primary, Secondary };

Color Lighter(Color colour, float amount);
Color Darker(Color colour, float amount);

// A card's colours, all from the card's own: its frame, ribbon, reel window and buttons agree with
// its background because they are all shades of one colour.
struct CardPalette {
    Color base;
    Color light;
    Color dark;
    Color deep;
    Color frame;
    Color ribbon;
    Color ribbonText;
    Color reelWindow;
    Color reelCell;

    static CardPalette From(Color base);
};

}  // namespace scenes::theme
