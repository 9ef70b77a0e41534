/*
 * Works through a queue of presses and typed texts, trying the front step on each Input call until
 * it is made or its patience runs out. Press and Type report success or a reason for waiting, and
 * Input alone removes steps and resets the wait, so both can be tried again frame after frame.
 */
#include "devtools/ScriptedPresses.h"

#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace devtools {

namespace {

std::vector<ScriptedPresses::Step> PressesOf(const std::vector<std::string>& paths) {
    std::vector<ScriptedPresses::Step> steps;
    steps.reserve(paths.size());
    for (const std::string& path : paths) {
        steps.push_back({.kind = ScriptedPresses::Step::Kind::Press, .value = path});
    }
    return steps;
}

}  // namespace

ScriptedPresses::ScriptedPresses(platform::World& world, std::vector<Step> steps, double patienceSeconds)
    : world_(&world),
      taps_(world),
      pending_(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end())),
      patienceSeconds_(patienceSeconds) {}

ScriptedPresses::ScriptedPresses(platform::World& world, const std::vector<std::string>& paths,
                                 double patienceSeconds)
    : ScriptedPresses(world, PressesOf(paths), patienceSeconds) {}

// Builds a fresh list on each call, so changing the result does not touch the queue.
std::deque<std::string> ScriptedPresses::pending() const {
    std::deque<std::string> shown;
    for (const Step& step : pending_) {
        shown.push_back(step.kind == Step::Kind::Press ? step.value : "type " + step.value);
    }
    return shown;
}

void ScriptedPresses::Input(platform::World& /*world*/) {
    if (pending_.empty()) {
        return;
    }
    const double now = world_->time().realtimeAsDouble();
    // The wait is counted from the first frame that tries the step, not from when the script was
    // queued, so a long step does not use up the patience of the next one.
    if (waitingSince_ < 0) {
        waitingSince_ = now;
    }
    const Step& step = pending_.front();
    std::string why;
    const bool made = step.kind == Step::Kind::Press ? Press(step.value, why) : Type(step.value, why);
    // At most one step leaves the queue per call, so the next is first tried on a later call,
    // after the game could react to this one.
    if (made) {
        pending_.pop_front();
        waitingSince_ = -1;
        return;
    }
    // With a patience of 120 s, a step first tried at 10 s is given up on the first call after 130
    // s.
    if (now - waitingSince_ > patienceSeconds_) {
        // Logged before the pop, because step refers to the front element of the queue.
        platform::log::Error("Scripted input gave up {} {} after {} s: {}",
                             step.kind == Step::Kind::Press ? "pressing" : "typing", step.value,
                             patienceSeconds_, why);
        pending_.pop_front();
        waitingSince_ = -1;
    }
}

// Every outcome but Pressed means "not yet": the caller keeps the step, and the reason is logged
// only if it is given up.
bool ScriptedPresses::Press(const std::string& path, std::string& why) {
    if (taps_.Press(path) == ButtonTaps::Outcome::Pressed) {
        platform::log::Info("Scripted input pressed {}", path);
        return true;
    }
    why = taps_.lastReason();
    return false;
}

bool ScriptedPresses::Type(const std::string& text, std::string& why) {
    auto& events = platform::ui::EventSystem::Of(*world_);
    platform::GameObject* selected = events.currentSelected();
    const auto* field = selected ? selected->GetComponent<platform::ui::InputField>() : nullptr;
    if (field == nullptr || !field->isFocused() || !field->IsActiveAndInteractable()) {
        why = "no text input has the focus (press one first)";
        return false;
    }
    // As keys from a keyboard: the event system hands them to the input in focus.
    events.TypeText(text);
    // What is typed may be a code or an address, which the log does not keep.
    platform::log::Info("Scripted input typed {} characters into {}", text.size(), selected->name());
    return true;
}

}  // namespace devtools
