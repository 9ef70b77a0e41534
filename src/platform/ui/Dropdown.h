#pragma once

#include <string>
#include <vector>

#include "platform/engine/Signal.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ui {

// A choice of one option from a list. `value` is the index of the chosen option; the caption shows
// its text. Tapping the drop-down opens the list of options on top of its screen, over a blocker
// that closes it when tapped anywhere else; tapping an option chooses it and closes the list.
class Dropdown : public Behaviour<Dropdown, Selectable>, public PointerClickHandler {
  public:
    struct OptionData {
        std::string text;
        std::string image;  // picture name, may be empty
    };

    // Edits show in the caption after RefreshShownValue (AddOptions and ClearOptions refresh).
    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    // Height of one row of the open list; the drop-down's own height when 0.
    float itemHeight = 0;
    // Behind the open list's rows; their labels take the caption's colour.
    Color listColor = Color::White();
    Signal<int> onValueChanged;

    int value() const { return value_; }
    // Clamps to the options, refreshes the caption and raises onValueChanged. Setting the current
    // value, or any value while there are no options, does nothing.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& added);
    // Empties the list and goes back to the first index, without an event.
    void ClearOptions();

    // The open list: a screen object at the top of the drop-down's root, one row per option.
    void Show();
    void Hide();
    bool expanded() const { return static_cast<bool>(runtime_->list); }
    GameObject* list() const { return runtime_->list.get(); }
    // As tapping option `index` of the open list, whether or not it is open. False when the drop-down
    // is not active and effectively interactable.
    bool Choose(int index);

    void OnPointerClick(const PointerEventData& event) override;

  protected:
    void Start() override { RefreshShownValue(); }
    void WidgetDisabled() override { Hide(); }
    void RemapWidgetReferences(const CloneMap& map) override;

  private:
    void Set(int index, bool sendCallback);

    int value_ = 0;
    struct Runtime {
        Ref<GameObject> list;
        Ref<GameObject> blocker;
    };
    ResetOnCopy<Runtime> runtime_;
};

}  // namespace platform::ui
