/*
 * Finds screen objects by path and taps them only when the tap would land on them. Press runs its
 * target through a chain of checks, from existing over being a usable widget to having settled and
 * being on top, and the first that fails gives the outcome and the reason text. The settling check
 * needs memory between frames, which is the list of watched rectangles, so a button has to be
 * asked about in consecutive frames before it can be pressed.
 */
#include "devtools/ButtonTaps.h"

#include <algorithm>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace devtools {

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// The length is compared as well, so nothing may stand between name and suffix: "FBLoginPrompt"
// (13 characters) matches a 20-character "FBLoginPrompt(Clone)", but not "FBLoginPrompt2(Clone)".
bool NameMatches(const std::string& name, std::string_view wanted) {
    return name == wanted || (name.size() == wanted.size() + kCloneSuffix.size() &&
                              name.starts_with(wanted) && name.ends_with(kCloneSuffix));
}

// The first active child that matches, in sibling order.
platform::GameObject* FindActive(const std::vector<std::unique_ptr<platform::GameObject>>& objects,
                                 std::string_view name) {
    for (const auto& object : objects) {
        if (object->activeInHierarchy() && !object->IsDestroyPending() && NameMatches(object->name(), name)) {
            return object.get();
        }
    }
    return nullptr;
}

std::string PathOf(const platform::GameObject& object) {
    std::string path = object.name();
    for (const platform::GameObject* up = object.parent(); up != nullptr; up = up->parent()) {
        path = up->name() + "/" + path;
    }
    return path;
}

// Either direction counts, since a touch may be taken by a label inside the button or by an object
// that holds it.
bool Related(const platform::GameObject& a, const platform::GameObject& b) {
    return &a == &b || a.IsDescendantOf(b) || b.IsDescendantOf(a);
}

}  // namespace

platform::GameObject* ButtonTaps::Find(const platform::World& world, std::string_view path) {
    platform::GameObject* found = nullptr;
    // Each step goes down into the first active match only; a later sibling of the same name is
    // not tried when the rest of the path is missing. An empty path gives null.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        found = FindActive(found ? found->children() : world.roots(), name);
        if (found == nullptr) {
            return nullptr;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return found;
}

const char* ButtonTaps::Describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pressed:
            return "pressed";
        case Outcome::NotShown:
            return "not shown";
        case Outcome::NotAWidget:
            return "not a button or other widget";
        case Outcome::NotInteractable:
            return "not interactable";
        case Outcome::Moving:
            return "still moving";
        case Outcome::Covered:
            return "covered";
    }
    return "unknown";
}

bool ButtonTaps::Settled(platform::GameObject& target) {
    const int64_t frame = world_->time().frameCount();
    // An entry survives only if it was looked at in this frame or the one before: last seen in
    // frame 10, it is kept in 11 and dropped in 12, so the button has to settle anew.
    std::erase_if(watched_,
                  [frame](const Watched& entry) { return !entry.object || entry.lastSeen < frame - 1; });
    const platform::Rect rect =
        target.rectTransform() ? target.rectTransform()->worldRect() : platform::Rect{};
    auto entry = std::find_if(watched_.begin(), watched_.end(),
                              [&](const Watched& watched) { return watched.object.get() == &target; });
    if (entry == watched_.end()) {
        watched_.push_back({platform::Ref<platform::GameObject>(target), rect, frame, frame});
        return false;
    }
    entry->lastSeen = frame;
    if (!(entry->rect == rect)) {
        entry->rect = rect;
        entry->since = frame;
        return false;
    }
    // The comparison is strict: a rectangle first seen in frame 10 counts as settled from frame
    // 11, and a second call within frame 10 still says no.
    return frame > entry->since;
}

ButtonTaps::Outcome ButtonTaps::Press(platform::GameObject* target) {
    lastReason_.clear();
    if (target == nullptr) {
        lastReason_ = Describe(Outcome::NotShown);
        return Outcome::NotShown;
    }
    // Watched before anything else, so that a button that turns interactable once it has settled is
    // pressed at once.
    const bool settled = Settled(*target);
    const auto* widget = target->GetComponent<platform::ui::Selectable>();
    Outcome outcome = Outcome::Pressed;
    if (widget == nullptr) {
        outcome = Outcome::NotAWidget;
    } else if (!widget->IsActiveAndInteractable()) {
        outcome = Outcome::NotInteractable;
    } else if (!settled) {
        outcome = Outcome::Moving;
    }
    if (outcome != Outcome::Pressed) {
        lastReason_ = Describe(outcome);
        return outcome;
    }
    auto& input = platform::ui::EventSystem::Of(*world_);
    // A tap would go to whatever is on top there, so none is made unless that is the button.
    platform::GameObject* top = input.Raycast(target->rectTransform()->worldRect().center());
    // A null `top` is refused too, as nothing there would take the tap.
    if (top == nullptr || !Related(*top, *target)) {
        lastReason_ = top ? "covered by " + PathOf(*top) : "no touch target at its centre";
        return Outcome::Covered;
    }
    platform::GameObject* clicked = input.Press(*target);
    // The raycast only predicts the receiver, so the object that really took the click is compared
    // as well. Covered is then returned after a tap was made.
    if (clicked == nullptr || !Related(*clicked, *target)) {
        lastReason_ = clicked ? "the tap went to " + PathOf(*clicked) : "the tap clicked nothing";
        return Outcome::Covered;
    }
    return Outcome::Pressed;
}

}  // namespace devtools
