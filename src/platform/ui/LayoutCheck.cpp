/*
 * Walks an object tree and lists where texts, masks and buttons break the layout rules. Visit
 * checks texts and masks as it meets them and gathers the drawn buttons; CheckButtons compares
 * those in pairs afterwards, so it needs the walk finished. Rectangles are in canvas units, and
 * the rules' smallest screen gives the scale that turns sizes and gaps into pixels. The world
 * overload runs one such check for each active root that has a rectangle, using that rectangle as
 * the screen.
 */
#include "platform/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

// Rounding in layouts and transforms: a text flush with its panel's edge is inside it.
constexpr float kTolerance = 0.5f;
// Half of one step in 8-bit alpha: anything fainter rounds to 0.
constexpr float kInvisibleAlpha = 0.5f / 255;

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        path = up->name() + "/" + path;
    }
    return path;
}

// Edges may reach out by the tolerance on each side: with an outer right edge at 100, an inner one
// at 100.5 still passes and 101 fails.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - kTolerance && inner.min.y >= outer.min.y - kTolerance &&
           inner.max().x <= outer.max().x + kTolerance && inner.max().y <= outer.max().y + kTolerance;
}

// Judged by the rendered colour, so a graphic faded out by its renderer colour or by a group above
// counts as not drawn.
bool Visible(const Graphic& graphic) {
    return graphic.enabled() && graphic.gameObject().activeInHierarchy() &&
           graphic.RenderedColor().a > kInvisibleAlpha;
}

// A graphic that draws something: a text counts only when it has words in it.
const Graphic* DrawnGraphic(const GameObject& object) {
    for (const auto& component : object.components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (!graphic || !Visible(*graphic)) {
            continue;
        }
        if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (text->shownText().find_first_not_of(" \t\n") == std::string::npos) {
                continue;
            }
        }
        return graphic;
    }
    return nullptr;
}

std::optional<Rect> WorldRect(const GameObject& object) {
    const RectTransform* rect = object.rectTransform();
    if (!rect) {
        return std::nullopt;
    }
    return rect->worldRect();
}

// The panel a text is on: the nearest object above it that draws something other than words.
const GameObject* PanelOf(const GameObject& object) {
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        const Graphic* graphic = DrawnGraphic(*up);
        if (graphic && !dynamic_cast<const Text*>(graphic)) {
            return up;
        }
    }
    return nullptr;
}

// Buttons under one full-screen layer that takes touches (a screen, a pop-up's dim layer) are in
// reach together; a layer over another keeps the one below out of reach.
const GameObject* LayerOf(const GameObject& object, const Rect& screen) {
    // The search starts above the object, so a button is not its own layer. A fully transparent
    // layer counts, as it still takes touches. Buttons with no layer all get null and are compared
    // with one another.
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        for (const auto& component : up->components()) {
            const auto* graphic = dynamic_cast<const Graphic*>(component.get());
            const auto area = WorldRect(*up);
            // Inside takes the screen as the inner rectangle: the graphic must cover the screen,
            // not fit in it.
            if (graphic && graphic->enabled() && graphic->raycastTarget && area && Inside(screen, *area)) {
                return up;
            }
        }
    }
    return nullptr;
}

const GameObject* MaskOver(const GameObject& object) {
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        if (const auto* mask = up->GetComponent<RectMask2D>(); mask && mask->enabled()) {
            return up;
        }
    }
    return nullptr;
}

// Spans 0 to 100 and 60 to 200 leave 60 to 100; rectangles that only touch share nothing and give
// none.
std::optional<Rect> Intersection(const Rect& a, const Rect& b) {
    const Vector2 low{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
    const Vector2 high{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    if (high.x <= low.x || high.y <= low.y) {
        return std::nullopt;
    }
    return Rect{low, high - low};
}

// What the masks above an object leave of it; none when they hide all of it.
std::optional<Rect> ShownArea(const GameObject& object) {
    // Masks narrow the area one after another up to the root, and the walk ends early once nothing
    // is left. An object without a rectangle also gives none.
    std::optional<Rect> area = WorldRect(object);
    for (const GameObject* up = object.parent(); up && area; up = up->parent()) {
        if (const auto* mask = up->GetComponent<RectMask2D>(); mask && mask->enabled()) {
            const auto maskArea = WorldRect(*up);
            area = maskArea ? Intersection(*area, *maskArea) : area;
        }
    }
    return area;
}

// True when the object, or an ancestor below the mask, is the content of a ScrollRect. That
// ScrollRect may sit on the mask's object or above it, so the inner walk does not stop at the
// mask.
bool InScrollContent(const GameObject& object, const GameObject& mask) {
    for (const GameObject* up = &object; up && up != &mask; up = up->parent()) {
        for (const GameObject* holder = up->parent(); holder; holder = holder->parent()) {
            const auto* scroll = holder->GetComponent<ScrollRect>();
            if (scroll && scroll->content.get() == up) {
                return true;
            }
        }
    }
    return false;
}

// The larger of the distances on the two axes, negative only when the rectangles overlap on both.
// Spans 0 to 100 and 110 to 200 at the same height give 10; boxes 10 apart across and 30 along
// count as 30 apart, less than the diagonal.
float Gap(const Rect& a, const Rect& b) {
    const float across = std::max(a.min.x - b.max().x, b.min.x - a.max().x);
    const float along = std::max(a.min.y - b.max().y, b.min.y - a.max().y);
    return std::max(across, along);
}

// One run's working state. It refers to the caller's rules and to buttons in the tree, so both
// must outlive the checks.
struct Checker {
    const LayoutRules& rules;
    Rect screen;
    float pixelsPerUnit;
    std::vector<LayoutFault> faults;
    std::vector<const Button*> buttons;

    void Visit(const GameObject& object) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (const Graphic* graphic = DrawnGraphic(object)) {
            if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                CheckText(object, *text);
            }
            CheckMask(object);
        }
        if (const auto* button = object.GetComponent<Button>();
            button && button->enabled() && DrawnGraphic(object)) {
            buttons.push_back(button);
        }
        for (const auto& child : object.children()) {
            Visit(*child);
        }
    }

    void CheckText(const GameObject& object, const Text& text) {
        const auto area = WorldRect(object);
        const auto shown = ShownArea(object);
        // A text that masks hide completely is not checked at all, not even for size.
        if (!area || !shown) {
            return;
        }
        if (!Inside(*shown, screen)) {
            faults.push_back({LayoutFault::Rule::TextOutsideScreen, PathOf(object),
                              fmt::format("\"{}\" reaches past the screen", text.shownText())});
        } else if (const GameObject* panel = PanelOf(object)) {
            // What a mask cuts off is not seen: a line scrolled inside its field stays in its panel.
            if (const auto panelArea = WorldRect(*panel); panelArea && !Inside(*shown, *panelArea)) {
                faults.push_back(
                    {LayoutFault::Rule::TextOutsidePanel, PathOf(object),
                     fmt::format("\"{}\" reaches past its panel {}", text.shownText(), PathOf(*panel))});
            }
        }
        // The smallest size the text may be drawn at decides: the best-fit minimum or the font
        // size, or a run's own size if smaller.
        int smallest = text.resizeTextForBestFit ? text.resizeTextMinSize : text.fontSize;
        for (const TextRun& run : text.runs()) {
            if (run.size) {
                smallest = std::min(smallest, *run.size);
            }
        }
        const float scale = std::abs(object.transform().lossyScale().y);
        // Size 20 at scale 0.5 with 1.5 pixels a unit is 15 px; the 0.01 below keeps rounding from
        // failing a text exactly at the minimum.
        const float pixels = static_cast<float>(smallest) * scale * pixelsPerUnit;
        if (pixels + 0.01f < rules.minimumTextPixels) {
            faults.push_back({LayoutFault::Rule::TextTooSmall, PathOf(object),
                              fmt::format("\"{}\" is {:.1f} px high on a {}x{} screen, under {} px",
                                          text.shownText(), pixels, rules.smallestScreen.screenSize.x,
                                          rules.smallestScreen.screenSize.y, rules.minimumTextPixels)});
        }
    }

    void CheckMask(const GameObject& object) {
        const GameObject* mask = MaskOver(object);
        if (!mask) {
            return;
        }
        const auto area = WorldRect(object);
        const auto maskArea = WorldRect(*mask);
        if (!area || !maskArea || Inside(*area, *maskArea) || !area->Overlaps(*maskArea)) {
            return;  // wholly shown, or wholly out of sight
        }
        // Cutting is expected in scrolled content. The rules' own test may be left empty, so it is
        // checked before the call.
        const bool meant =
            InScrollContent(object, *mask) || (rules.meantForMask && rules.meantForMask(object, *mask));
        if (!meant) {
            faults.push_back({LayoutFault::Rule::ClippedByMask, PathOf(object),
                              fmt::format("partly cut off by the mask of {}", PathOf(*mask))});
        }
    }

    void CheckButtons() {
        for (size_t first = 0; first < buttons.size(); ++first) {
            // Starting after the first compares each pair once, and a fault is filed under the
            // button met first.
            for (size_t second = first + 1; second < buttons.size(); ++second) {
                const GameObject& a = buttons[first]->gameObject();
                const GameObject& b = buttons[second]->gameObject();
                if (LayerOf(a, screen) != LayerOf(b, screen)) {
                    continue;
                }
                const auto areaA = ShownArea(a);
                const auto areaB = ShownArea(b);
                if (!areaA || !areaB) {
                    continue;
                }
                // A gap of 6 units at 1.5 pixels a unit is 9 px, a fault under a minimum of 12; a
                // gap equal to the minimum passes.
                const float gap = Gap(*areaA, *areaB) * pixelsPerUnit;
                if (gap < rules.minimumButtonGapPixels) {
                    faults.push_back({LayoutFault::Rule::ButtonsTooClose, PathOf(a),
                                      gap <= 0 ? fmt::format("overlaps {}", PathOf(b))
                                               : fmt::format("{:.1f} px from {}, under {} px", gap, PathOf(b),
                                                             rules.minimumButtonGapPixels)});
                }
            }
        }
    }
};

}  // namespace

std::vector<LayoutFault> CheckLayout(const GameObject& root, const Rect& screen, const LayoutRules& rules) {
    Checker checker{rules, screen, rules.smallestScreen.scaleFactor(), {}, {}};
    checker.Visit(root);
    checker.CheckButtons();
    // Moved because returning a member would copy the list.
    return std::move(checker.faults);
}

// Roots are checked apart, so buttons under different roots are not compared.
std::vector<LayoutFault> CheckLayout(const World& world, const LayoutRules& rules) {
    std::vector<LayoutFault> faults;
    for (const auto& root : world.roots()) {
        const auto area = WorldRect(*root);
        if (!root->activeSelf() || !area) {
            continue;
        }
        std::vector<LayoutFault> found = CheckLayout(*root, *area, rules);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

std::string_view RuleName(LayoutFault::Rule rule) {
    switch (rule) {
        case LayoutFault::Rule::TextOutsidePanel:
            return "text outside its panel";
        case LayoutFault::Rule::TextOutsideScreen:
            return "text outside the screen";
        case LayoutFault::Rule::ButtonsTooClose:
            return "buttons too close";
        case LayoutFault::Rule::TextTooSmall:
            return "text too small";
        case LayoutFault::Rule::ClippedByMask:
            return "clipped by a mask";
    }
    // Reached only for a value with no case above; a new rule needs its own.
    return "unknown rule";
}

// Gives one line for each fault, newline included, and an empty string when there are none.
std::string Describe(const std::vector<LayoutFault>& faults) {
    std::string lines;
    for (const LayoutFault& fault : faults) {
        lines += fmt::format("{}: {}: {}\n", RuleName(fault.rule), fault.object, fault.detail);
    }
    return lines;
}

}  // namespace platform::ui
