/*
 * Keeps a chosen index in step with a caption and builds the list to choose from out of ordinary
 * screen objects. Show puts a screen-wide blocker and then the list under the topmost parent, and
 * gives each row its index. Clicks come back through a row to Choose, which sets the value and
 * then calls Hide, or through the blocker straight to Hide. The handles in runtime_ tie this
 * together: while the list handle is set, the drop-down counts as expanded and Show does nothing.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform::ui {

namespace {

// A row of the open list.
class DropdownItem : public Behaviour<DropdownItem>, public PointerClickHandler {
  public:
    DropdownItem(Dropdown& owner, int index) : owner_(&owner), index_(index) {}
    void OnPointerClick(const PointerEventData& /*event*/) override {
        if (owner_) {
            owner_->Choose(index_);
        }
    }

  private:
    Ref<Dropdown> owner_;
    int index_;
};

// Covers the screen under the open list and closes it when tapped.
class DropdownBlocker : public Behaviour<DropdownBlocker>, public PointerClickHandler {
  public:
    explicit DropdownBlocker(Dropdown& owner) : owner_(&owner) {}
    void OnPointerClick(const PointerEventData& /*event*/) override {
        if (owner_) {
            owner_->Hide();
        }
    }

  private:
    Ref<Dropdown> owner_;
};

GameObject& RootOf(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) {
        root = root->parent();
    }
    return *root;
}

}  // namespace

void Dropdown::Set(int index, bool sendCallback) {
    // The test for no options also keeps the clamp valid, since its upper bound would be -1, below
    // the lower one. With three options, -1 becomes 0 and 7 becomes 2.
    if (index == value_ || options.empty()) {
        return;
    }
    value_ = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
    if (sendCallback) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::RefreshShownValue() {
    // `options` can be edited from outside, so the index may lie past its end. The caption is then
    // blanked, while value_ stays as it was.
    bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (captionText) {
        captionText->text = valid ? options[static_cast<size_t>(value_)].text : std::string();
    }
    if (captionImage) {
        captionImage->sprite = valid ? options[static_cast<size_t>(value_)].image : std::string();
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options.push_back({text, {}});
    }
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& added) {
    options.insert(options.end(), added.begin(), added.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Written directly, because Set returns early once there are no options.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Show() {
    if (!IsActiveAndInteractable() || expanded()) {
        return;
    }
    GameObject& root = RootOf(gameObject());
    RectTransform* rootRect = root.rectTransform();
    if (!rootRect || !rectTransform()) {
        log::Error("Drop-down {} is not on a screen rectangle; its list cannot open", name());
        return;
    }
    // This rectangle is in world units, while sizes under the root are in the root's own units. At
    // a root scale of 2, a width of 300 becomes 150. A scale of 0 counts as 1 to avoid dividing by
    // zero. itemHeight is used unscaled.
    Rect own = rectTransform()->worldRect();
    Vector3 rootScale = rootRect->lossyScale();
    float scaleX = rootScale.x != 0 ? rootScale.x : 1;
    float scaleY = rootScale.y != 0 ? rootScale.y : 1;
    float rowHeight = itemHeight > 0 ? itemHeight : own.size.y / scaleY;

    // Last in the root, so drawn over everything else and hit first; the blocker sits just below.
    GameObject& blocker = world().CreateObject("Blocker", &root);
    blocker.rectTransform()->Stretch();
    // Invisible but needed: a raycast finds an object through its graphic and does not look at the
    // colour.
    blocker.AddComponent<Image>().color = Color::Clear();
    blocker.AddComponent<DropdownBlocker>(*this);

    GameObject& list = world().CreateObject("Dropdown List", &root);
    RectTransform& listRect = *list.rectTransform();
    // The pivot is the list's top left corner, placed on the drop-down's lower left one, so the
    // list hangs below it.
    listRect.SetPivot({0, 1});
    listRect.SetSizeDelta({own.size.x / scaleX, rowHeight * static_cast<float>(options.size())});
    listRect.SetPosition({own.min.x, own.min.y});
    list.AddComponent<Image>().color = listColor;

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item = world().CreateObject("Item " + std::to_string(i) + ": " + options[i].text, &list);
        RectTransform& itemRect = *item.rectTransform();
        // Anchored to both ends of the list's top edge, so a width of 0 means the full list width.
        // With rows 40 high, the row at index 2 starts 80 below the top.
        itemRect.SetAnchors({0, 1}, {1, 1});
        itemRect.SetPivot({0.5f, 1});
        itemRect.SetSizeDelta({0, rowHeight});
        itemRect.SetAnchoredPosition({0, -rowHeight * static_cast<float>(i)});
        Image& row = item.AddComponent<Image>();
        row.sprite = options[i].image;
        row.color = listColor;
        item.AddComponent<DropdownItem>(*this, static_cast<int>(i));

        GameObject& label = world().CreateObject("Item Label", &item);
        label.rectTransform()->Stretch();
        Text& text = label.AddComponent<Text>();
        text.text = options[i].text;
        text.alignment = TextAnchor::MiddleLeft;
        text.raycastTarget = false;
        if (captionText) {
            text.fontSize = captionText->fontSize;
            text.color = captionText->color;
        }
    }
    runtime_->list = list;
    runtime_->blocker = blocker;
}

void Dropdown::Hide() {
    // Each handle is tested by itself, so calling this with nothing open does no harm. The resets
    // below let the next Show build a new list.
    if (GameObject* list = runtime_->list.get()) {
        world().Destroy(*list);
    }
    if (GameObject* blocker = runtime_->blocker.get()) {
        world().Destroy(*blocker);
    }
    runtime_->list.reset();
    runtime_->blocker.reset();
}

bool Dropdown::Choose(int index) {
    if (!IsActiveAndInteractable()) {
        return false;
    }
    // onValueChanged runs while the list is still open. Choosing the current option raises no
    // event but still closes the list and returns true.
    SetValue(index);
    Hide();
    return true;
}

void Dropdown::OnPointerClick(const PointerEventData& /*event*/) {
    Show();
}

void Dropdown::RemapWidgetReferences(const CloneMap& map) {
    map.Remap(captionText);
    map.Remap(captionImage);
}

}  // namespace platform::ui
