#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/ScreenMapping.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace platform::ui {

// What a finished screen must hold to, checked on the tree of screen objects (never on pixels), as
// the screen is now. Only what a player sees counts: active objects whose graphics are enabled and
// not transparent, and texts with something in them.
struct LayoutRules {
    // Sizes are judged as they show on the smallest screen the game is played on.
    ScreenMapping smallestScreen{.referenceResolution = {1080, 1920}, .screenSize = {540, 960}};
    float minimumTextPixels = 14;
    float minimumButtonGapPixels = 16;
    // Whether `object`, under the mask on `mask`, is meant to be cut by it, besides what lies in a
    // scroll view's content, which always is.
    std::function<bool(const GameObject& object, const GameObject& mask)> meantForMask;
};

struct LayoutFault {
    enum class Rule {
        // A text reaches past the panel it is on: the nearest object above it that draws something.
        TextOutsidePanel,
        // A text reaches past the screen.
        TextOutsideScreen,
        // Two buttons a player can reach at once overlap or are closer than the minimum gap.
        ButtonsTooClose,
        // A text smaller than the minimum size.
        TextTooSmall,
        // A graphic partly cut off by a mask that is not meant for it.
        ClippedByMask,
    };
    Rule rule;
    // The object at fault, as a path from its root.
    std::string object;
    // What is wrong, with the other object involved where there is one.
    std::string detail;
};

// Every fault of the screens under the world's roots (templates are not screens).
std::vector<LayoutFault> CheckLayout(const World& world, const LayoutRules& rules = {});
// The faults of one subtree; `screen` is the rectangle, in world units, texts must stay inside.
std::vector<LayoutFault> CheckLayout(const GameObject& root, const Rect& screen,
                                     const LayoutRules& rules = {});

std::string_view RuleName(LayoutFault::Rule rule);
// One line per fault: "rule: object: detail".
std::string Describe(const std::vector<LayoutFault>& faults);

}  // namespace platform::ui
