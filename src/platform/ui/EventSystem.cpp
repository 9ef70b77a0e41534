/*
 * Turns touches, scrolling and keys into calls on the handler components of screen objects.
 * Outside input is queued and delivered in order by Input once per frame, while Tap and Press
 * deliver at once. Deliver maps a position into the world, raycasts for the topmost object there
 * and passes the result to Down, Move or Up; keys go to the selected input field instead. Down
 * stores a record per pointer id, which Move updates and Up removes, and this record decides who
 * gets the press, the drag and the click. Handlers may change the scene or feed in more input, so
 * shared state is updated before they are called.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerPressHandler.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

// Taps made through Tap and Press use a pointer of their own, so they never end a real touch.
constexpr int kTapPointer = -1;

// The nearest object, from `start` upwards, with an active and enabled component of the interface.
template <typename Handler>
GameObject* FindHandlerObject(GameObject* start) {
    // An object whose handlers are all disabled does not end the search; the touch goes on to its
    // parent. A null start gives null.
    for (GameObject* object = start; object; object = object->parent()) {
        for (const auto& component : object->components()) {
            if (dynamic_cast<Handler*>(component.get()) && component->isActiveAndEnabled()) {
                return object;
            }
        }
    }
    return nullptr;
}

// Calls every active and enabled handler of the interface on the object. Handlers may destroy or
// deactivate anything, this object included: each one is checked just before it is called.
template <typename Handler, typename Call>
void Execute(World& world, GameObject* object, const char* hook, Call&& call) {
    if (!object) {
        return;
    }
    // Collected before the first call, because a handler that adds or removes components would
    // upset a loop running over them.
    std::vector<Ref<Component>> targets;
    for (const auto& component : object->components()) {
        if (dynamic_cast<Handler*>(component.get())) {
            targets.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& target : targets) {
        Component* component = target.get();
        if (!component || !component->isActiveAndEnabled()) {
            continue;
        }
        auto* handler = dynamic_cast<Handler*>(component);
        world.Guard(*component, hook, [&] { call(*handler); });
    }
}

// Walks the tree in drawing order, parent before children and earlier siblings before later ones.
// Each hit overwrites `topmost`, so the last one found, drawn over the rest, wins. An inactive
// object hides its whole subtree from the search.
void RaycastInto(GameObject& object, Vector2 point, GameObject*& topmost) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const RectTransform* rect = object.rectTransform()) {
        // One matching graphic is enough to make the object a hit. An object without one is still
        // searched below, so plain containers do not block their children.
        for (const auto& component : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic && graphic->raycastTarget && graphic->enabled() &&
                rect->worldRect().Contains(point) && CanvasGroup::BlocksRaycasts(object)) {
                topmost = &object;  // drawn after everything found so far
                break;
            }
        }
    }
    if (const auto* mask = object.GetComponent<RectMask2D>();
        mask && mask->enabled() && object.rectTransform() &&
        !object.rectTransform()->worldRect().Contains(point)) {
        return;  // what lies below is clipped away here
    }
    for (const auto& child : object.children()) {
        RaycastInto(*child, point, topmost);
    }
}

}  // namespace

EventSystem& EventSystem::Of(World& world) {
    if (auto* system = world.GetSystem<EventSystem>()) {
        return *system;
    }
    return world.AddSystem<EventSystem>(world);
}

ScreenMapping EventSystem::mapping() const {
    // Worked out afresh on each call, so a changed screen size counts from the next event on.
    // Without a Screen system the size set in `scaling` stays in force.
    ScreenMapping current = scaling;
    if (const auto* device = world_->GetSystem<display::Screen>()) {
        current.screenSize = device->size();
    }
    return current;
}

// This and the calls below only queue. What lies under the position is looked up on delivery,
// after the handlers of earlier events in the queue have run.
void EventSystem::PointerDown(Vector2 screenPosition, int pointerId) {
    queue_.push_back({Kind::Down, screenPosition, pointerId});
}

void EventSystem::PointerMove(Vector2 screenPosition, int pointerId) {
    queue_.push_back({Kind::Move, screenPosition, pointerId});
}

void EventSystem::PointerUp(Vector2 screenPosition, int pointerId) {
    queue_.push_back({Kind::Up, screenPosition, pointerId});
}

void EventSystem::Scroll(Vector2 screenPosition, Vector2 notches) {
    queue_.push_back({Kind::Scroll, screenPosition, 0, notches});
}

void EventSystem::TypeText(std::string_view text) {
    // Takes a copy, since the caller's text need not outlive this call while the event waits in
    // the queue.
    queue_.push_back({.kind = Kind::Typed, .position = {}, .pointerId = 0, .text = std::string(text)});
}

void EventSystem::PressKey(EditKey key) {
    queue_.push_back({.kind = Kind::Key, .position = {}, .pointerId = 0, .key = key});
}

float EventSystem::MeasureText(std::string_view text, const Text& style) const {
    if (measureText) {
        return measureText(text, style);
    }
    // DejaVu Sans averages a little over half an em per letter, its bold a little more.
    const float advance = style.fontStyle == Text::FontStyle::Bold ? 0.62f : 0.56f;
    // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. A
    // two-byte letter such as C3 A9 counts once, because A9 masked with C0 gives 80. Four regular
    // letters at size 20 measure 4 * 0.56 * 20 = 44.8.
    int characters = 0;
    for (char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return static_cast<float>(characters) * advance * static_cast<float>(style.fontSize);
}

void EventSystem::DeliverKeyboard(const Pending& event) {
    // Text and keys are dropped unless the selected object has an input field that is focused;
    // they are not kept for a field that gains focus later.
    GameObject* selected = selected_.get();
    auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    if (!field || !field->isFocused()) {
        return;
    }
    if (event.kind == Kind::Typed) {
        field->InsertText(event.text);
        return;
    }
    switch (event.key) {
        case EditKey::Backspace:
            field->Backspace();
            break;
        case EditKey::Delete:
            field->Delete();
            break;
        case EditKey::Left:
            field->MoveCaretLeft();
            break;
        case EditKey::Right:
            field->MoveCaretRight();
            break;
        case EditKey::Home:
            field->MoveCaretToStart();
            break;
        case EditKey::End:
            field->MoveCaretToEnd();
            break;
        case EditKey::Enter:
            if (field->multiLine) {
                field->InsertText("\n");
            } else {
                field->Submit();
            }
            break;
        case EditKey::Paste:
            if (readClipboard) {
                field->InsertText(readClipboard());
            }
            break;
        case EditKey::Copy:
        case EditKey::Cut:
            // The field has no selection to speak of: its whole text is what is copied.
            if (writeClipboard) {
                // The text is handed over before Cut empties the field. Without a clipboard writer
                // neither key does anything, so Cut cannot lose text.
                writeClipboard(field->text());
                if (event.key == EditKey::Cut) {
                    field->SetText("");
                }
            }
            break;
    }
}

GameObject* EventSystem::Tap(Vector2 screenPosition) {
    // Both halves bypass the queue, so the handlers have run by the time this returns. With no
    // move between them, a tap cannot start a drag.
    Deliver({Kind::Down, screenPosition, kTapPointer});
    return Deliver({Kind::Up, screenPosition, kTapPointer});
}

GameObject* EventSystem::Press(const GameObject& target) {
    const RectTransform* rect = target.rectTransform();
    if (!rect || !target.activeInHierarchy()) {
        log::Warning("Cannot press {}: it is not an active screen rectangle", target.name());
        return nullptr;
    }
    // The target's centre goes through the same raycast as a real touch, so whatever covers it
    // gets the click. Being clicked through a parent or child counts as reached: pressing a
    // button's label clicks the button. The object that was clicked is returned either way.
    GameObject* clicked = Tap(mapping().WorldToScreen(rect->worldRect().center()));
    // Autoplay reads this when a tap went somewhere else: something covers the target, or it is off.
    bool reached =
        clicked && (clicked == &target || clicked->IsDescendantOf(target) || target.IsDescendantOf(*clicked));
    if (!reached) {
        log::Debug("Press on {} clicked {}", target.name(), clicked ? clicked->name() : "nothing");
    }
    return clicked;
}

GameObject* EventSystem::Raycast(Vector2 worldPosition) const {
    // Shared by all roots, so a hit in a later root replaces one from an earlier root.
    GameObject* topmost = nullptr;
    for (const auto& root : world_->roots()) {
        RaycastInto(*root, worldPosition, topmost);
    }
    return topmost;
}

void EventSystem::SetSelected(GameObject* object) {
    // OnDeselect and OnSelect may call back into this method. Such a nested change is logged and
    // dropped, not applied afterwards.
    if (selecting_) {
        log::Warning("Selection changed while it was changing; {} is not selected",
                     object ? object->name() : "nothing");
        return;
    }
    if (object == selected_.get()) {
        return;
    }
    selecting_ = true;
    // The new selection is stored before either hook runs, so a handler that asks sees the new
    // object. The old one is kept here for its OnDeselect, which comes first.
    Ref<GameObject> previous = selected_;
    selected_ = object;
    Execute<Selectable>(*world_, previous.get(), "OnDeselect", [](Selectable& s) { s.OnDeselect(); });
    Execute<Selectable>(*world_, object, "OnSelect", [](Selectable& s) { s.OnSelect(); });
    selecting_ = false;
}

void EventSystem::Input(World& /*world*/) {
    // Touches handed over while these are delivered wait for the next frame.
    std::vector<Pending> events = std::move(queue_);
    queue_.clear();
    for (const Pending& event : events) {
        Deliver(event);
    }
}

void EventSystem::SceneUnloading(World& /*world*/) {
    // Forgets touches and selection without calling any handler: no OnPointerUp, OnEndDrag or
    // OnDeselect is sent. A later move or release of a forgotten touch finds no record and is
    // ignored.
    queue_.clear();
    pointers_.clear();
    selected_.reset();
}

GameObject* EventSystem::Deliver(const Pending& event) {
    // Handled before the mapping and the raycast, because keyboard events carry no real position.
    if (event.kind == Kind::Typed || event.kind == Kind::Key) {
        DeliverKeyboard(event);
        return nullptr;
    }
    const ScreenMapping current = mapping();
    PointerEventData data;
    data.pointerId = event.pointerId;
    data.position = event.position;
    data.worldPosition = current.ScreenToWorld(event.position);
    data.hit = Raycast(data.worldPosition);
    switch (event.kind) {
        case Kind::Down:
            if (auto it = pointers_.find(event.pointerId); it != pointers_.end()) {
                // A new touch on a pointer that never ended: end the old one where it was.
                PointerEventData ending = data;
                // The old touch is released at its last known place, not at the new one, so a
                // click or the end of a drag lands where that finger was. This has to come before
                // Down, which overwrites the record of the same id.
                ending.worldPosition = it->second.lastWorldPosition;
                ending.position = current.WorldToScreen(ending.worldPosition);
                ending.hit = Raycast(ending.worldPosition);
                Up(ending);
            }
            Down(data);
            return nullptr;
        case Kind::Move:
            Move(data);
            return nullptr;
        case Kind::Up:
            return Up(data);
        // Already dealt with above; listed so that the switch names every kind.
        case Kind::Typed:
        case Kind::Key:
            return nullptr;
        case Kind::Scroll:
            // Goes to the nearest scroll handler at or above the hit object. No pointer record is
            // read or changed, so scrolling does not disturb a touch in progress.
            data.scrollDelta = event.scrollDelta;
            Execute<ScrollHandler>(*world_, FindHandlerObject<ScrollHandler>(data.hit), "OnScroll",
                                   [&](ScrollHandler& handler) { handler.OnScroll(data); });
            return nullptr;
    }
    return nullptr;
}

void EventSystem::Down(PointerEventData& data) {
    Pointer pointer;
    pointer.pressPosition = data.position;
    pointer.pressWorldPosition = data.worldPosition;
    pointer.lastWorldPosition = data.worldPosition;
    data.pressPosition = data.position;
    data.pressWorldPosition = data.worldPosition;

    // A touch outside the selected widget clears the selection, and one on empty space does too.
    // Touching a child of the selected widget, such as its label, finds the same widget and keeps
    // it. Nothing new is selected here.
    if (FindHandlerObject<Selectable>(data.hit) != selected_.get()) {
        SetSelected(nullptr);
    }
    // The nearest press handler owns the touch; without one, the nearest click handler does, so
    // that a plain clickable object can still be matched on release. OnPointerDown is sent in the
    // first case only.
    GameObject* press = FindHandlerObject<PointerPressHandler>(data.hit);
    GameObject* pressHandler = press;
    if (!press) {
        press = FindHandlerObject<PointerClickHandler>(data.hit);
    }
    pointer.press = press;
    pointer.drag = FindHandlerObject<DragHandler>(data.hit);
    pointer.eligibleForClick = true;
    // Stored before OnPointerDown runs, so that a handler which ends or moves this touch finds its
    // record.
    pointers_[data.pointerId] = pointer;
    Execute<PointerPressHandler>(*world_, pressHandler, "OnPointerDown",
                                 [&](PointerPressHandler& handler) { handler.OnPointerDown(data); });
}

void EventSystem::Move(PointerEventData& data) {
    auto it = pointers_.find(data.pointerId);
    if (it == pointers_.end()) {
        return;  // no hovering: only touches that are down move anything
    }
    Pointer& pointer = it->second;
    data.pressPosition = pointer.pressPosition;
    data.pressWorldPosition = pointer.pressWorldPosition;
    // Measured from the previous event of this touch, whereas the drag test below uses the whole
    // distance from the press.
    data.worldDelta = data.worldPosition - pointer.lastWorldPosition;
    pointer.lastWorldPosition = data.worldPosition;

    bool beginDrag = false;
    Ref<GameObject> cancelledPress;
    Vector2 moved = data.position - pointer.pressPosition;
    // Distance is in screen units, so the world scale does not affect it. With a threshold of 10,
    // a move of (6, 8) measures exactly 10 and starts the drag. Once started, it lasts until
    // release, even if the finger comes back.
    if (pointer.drag && !pointer.dragging && std::hypot(moved.x, moved.y) >= dragThreshold) {
        beginDrag = true;
        pointer.dragging = true;
        // The drag takes the touch over: the widget pressed first lets go and gets no click.
        if (pointer.press != pointer.drag) {
            // Remembered so that OnPointerUp can be sent further down, after OnBeginDrag. An
            // object that is both pressed and dragged skips this step: it keeps its press and can
            // still be clicked on release.
            cancelledPress = pointer.press;
            pointer.press.reset();
            pointer.eligibleForClick = false;
        }
    }
    data.dragging = pointer.dragging;
    bool dragging = pointer.dragging;
    Ref<GameObject> drag = pointer.drag;
    // Handlers below may start or end other touches; `pointer` is not used after this point.
    if (beginDrag) {
        Execute<DragHandler>(*world_, drag.get(), "OnBeginDrag",
                             [&](DragHandler& handler) { handler.OnBeginDrag(data); });
    }
    if (cancelledPress) {
        Execute<PointerPressHandler>(*world_, cancelledPress.get(), "OnPointerUp",
                                     [&](PointerPressHandler& handler) { handler.OnPointerUp(data); });
    }
    // The move that starts a drag also delivers a first OnDrag, right after OnBeginDrag, so the
    // distance already covered is not lost.
    if (dragging) {
        Execute<DragHandler>(*world_, drag.get(), "OnDrag",
                             [&](DragHandler& handler) { handler.OnDrag(data); });
    }
}

GameObject* EventSystem::Up(PointerEventData& data) {
    auto it = pointers_.find(data.pointerId);
    if (it == pointers_.end()) {
        return nullptr;
    }
    // Copied and erased before any handler runs. A handler can then start a new touch with the
    // same id without this release removing it, and a second release finds nothing.
    Pointer pointer = it->second;
    pointers_.erase(it);
    data.pressPosition = pointer.pressPosition;
    data.pressWorldPosition = pointer.pressWorldPosition;
    data.worldDelta = data.worldPosition - pointer.lastWorldPosition;
    data.dragging = pointer.dragging;

    // Looked up at the release point and before OnPointerUp, so that what this handler does to the
    // layout cannot change who is clicked. The order of calls is OnPointerUp, OnPointerClick,
    // OnEndDrag.
    Ref<GameObject> clickTarget = FindHandlerObject<PointerClickHandler>(data.hit);
    Execute<PointerPressHandler>(*world_, pointer.press.get(), "OnPointerUp",
                                 [&](PointerPressHandler& handler) { handler.OnPointerUp(data); });
    GameObject* clicked = nullptr;
    // A click needs press and release to lead to the same object, so sliding off a button before
    // letting go cancels it. `pointer.press` is tested first because two empty handles must not
    // count as a match.
    if (pointer.press && pointer.eligibleForClick && pointer.press == clickTarget) {
        clicked = pointer.press.get();
        Execute<PointerClickHandler>(*world_, clicked, "OnPointerClick",
                                     [&](PointerClickHandler& handler) { handler.OnPointerClick(data); });
    }
    if (pointer.dragging) {
        Execute<DragHandler>(*world_, pointer.drag.get(), "OnEndDrag",
                             [&](DragHandler& handler) { handler.OnEndDrag(data); });
    }
    // Names the object the click was sent to, which does not mean that its handler acted on it.
    // Null when the touch ended without a click.
    return clicked;
}

}  // namespace platform::ui
