#include "devtools/ScriptedPresses.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace devtools {

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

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

}  // namespace

ScriptedPresses::ScriptedPresses(platform::World& world, std::vector<std::string> paths,
                                 double patienceSeconds)
    : world_(&world), pending_(paths.begin(), paths.end()), patienceSeconds_(patienceSeconds) {}

platform::GameObject* ScriptedPresses::Find(const platform::World& world, std::string_view path) {
    platform::GameObject* found = nullptr;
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

void ScriptedPresses::Input(platform::World& /*world*/) {
    if (pending_.empty()) {
        return;
    }
    const double now = world_->time().realtimeAsDouble();
    if (waitingSince_ < 0) {
        waitingSince_ = now;
    }
    const std::string& path = pending_.front();
    platform::GameObject* target = Find(*world_, path);
    const auto* widget = target ? target->GetComponent<platform::ui::Selectable>() : nullptr;
    if (widget && widget->IsActiveAndInteractable()) {
        platform::GameObject* clicked = platform::ui::EventSystem::Of(*world_).Press(*target);
        const bool reached = clicked && (clicked == target || clicked->IsDescendantOf(*target) ||
                                         target->IsDescendantOf(*clicked));
        if (reached) {
            platform::log::Info("Scripted input pressed {}", path);
            pending_.pop_front();
            waitingSince_ = -1;
            return;
        }
    }
    if (now - waitingSince_ > patienceSeconds_) {
        platform::log::Error("Scripted input gave up pressing {} after {} s: {}", path, patienceSeconds_,
                             !target   ? "no active object has that path"
                             : !widget ? "the object there is not a button or other widget"
                                       : "it could not be pressed (not interactable, or covered)");
        pending_.pop_front();
        waitingSince_ = -1;
    }
}

}  // namespace devtools
