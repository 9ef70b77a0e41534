/*
 * Turns press, selection and interactability into one displayed state and fades the target graphic
 * to that state's tint. The hooks update flags in the runtime record, ComputeState ranks them and
 * ShowState paints the result. Update repeats the comparison each frame, which catches changes
 * that reach no hook here, such as a canvas group being switched off. The base hooks run first and
 * then call the Widget hooks, so derived widgets see the state already updated.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) {
        return;
    }
    interactable_ = value;
    if (isActiveAndEnabled()) {
        ShowState(ComputeState(), false);
    }
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& /*event*/) {
    if (IsInteractable()) {
        if (EventSystem* events = world().GetSystem<EventSystem>()) {
            events->SetSelected(&gameObject());
        }
    }
    // Recorded even when interaction is refused; ComputeState tests Disabled first, so a held
    // pointer shows as Pressed once interaction is allowed again.
    runtime_->pointerDown = true;
    ShowState(ComputeState(), false);
}

void Selectable::OnPointerUp(const PointerEventData& /*event*/) {
    runtime_->pointerDown = false;
    ShowState(ComputeState(), false);
}

void Selectable::OnSelect() {
    runtime_->selected = true;
    if (isActiveAndEnabled()) {
        ShowState(ComputeState(), false);
    }
    WidgetSelected();
}

void Selectable::OnDeselect() {
    runtime_->selected = false;
    if (isActiveAndEnabled()) {
        ShowState(ComputeState(), false);
    }
    WidgetDeselected();
}

void Selectable::RemapReferences(const CloneMap& map) {
    map.Remap(targetGraphic);
    RemapWidgetReferences(map);
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    EventSystem* events = world().GetSystem<EventSystem>();
    // OnDisable cleared the flag, so the selection is read back from the event system.
    runtime_->selected = events && events->currentSelected() == &gameObject();
    ShowState(ComputeState(), true);
    WidgetEnabled();
}

void Selectable::OnDisable() {
    // The flags are dropped here so that a press cut short by disabling does not reappear on the
    // next enable.
    runtime_->pointerDown = false;
    runtime_->selected = false;
    runtime_->shown = SelectionState::Normal;
    if (transition == Transition::ColorTint && targetGraphic) {
        targetGraphic->SetRendererColor(Color::White());
    }
    WidgetDisabled();
}

void Selectable::Update() {
    SelectionState state = ComputeState();
    if (state != runtime_->shown) {
        ShowState(state, false);
    }
}

// Order is priority: a selected widget that is held shows Pressed, and one that is not
// interactable shows Disabled whatever else holds.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (runtime_->pointerDown) {
        return SelectionState::Pressed;
    }
    if (runtime_->selected) {
        return SelectionState::Selected;
    }
    return SelectionState::Normal;
}

void Selectable::ShowState(SelectionState state, bool instant) {
    // Stored before the early return; otherwise Update would find a difference every frame on a
    // widget without a tint.
    runtime_->shown = state;
    if (transition != Transition::ColorTint || !targetGraphic) {
        return;
    }
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    float m = colors.colorMultiplier;
    Color target{tint.r * m, tint.g * m, tint.b * m, tint.a * m};
    targetGraphic->CrossFadeColor(target, instant ? 0.f : colors.fadeDuration, true, true);
}

}  // namespace platform::ui
