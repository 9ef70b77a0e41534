#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerPressHandler.h"
#include "platform/ui/ResetOnCopy.h"

namespace platform::ui {

// The base of the widgets a player works (buttons, toggles, drop-downs, text inputs): an interactable
// flag, selection, and the colour tint of the target graphic for each state.
class Selectable : public Component, public PointerPressHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    // The graphic the tint fades; the graphic on the same object when not set.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    // The tint follows at once, with a fade.
    void SetInteractable(bool value);
    // The own flag and every group above allow interaction.
    bool IsInteractable() const;
    // Active, enabled and interactable: what a touch needs to do anything.
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }

    SelectionState currentSelectionState() const { return runtime_->shown; }
    bool IsPressed() const { return IsActiveAndInteractable() && runtime_->pointerDown; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    // The event system's selection reached or left this object.
    void OnSelect();
    void OnDeselect();

    void RemapReferences(const CloneMap& map) final;

  protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    // Group flags change without telling anyone; the state is checked once per frame.
    void Update() final;

    // The widget's own share of the hooks above.
    virtual void WidgetEnabled() {}
    virtual void WidgetDisabled() {}
    virtual void WidgetSelected() {}
    virtual void WidgetDeselected() {}
    virtual void RemapWidgetReferences(const CloneMap& /*map*/) {}

  private:
    SelectionState ComputeState() const;
    void ShowState(SelectionState state, bool instant);

    struct Runtime {
        bool pointerDown = false;
        bool selected = false;
        SelectionState shown = SelectionState::Normal;
    };
    bool interactable_ = true;
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
