/*
 * Adds up the heights of a column's active children, its padding and the gaps between them in
 * LateUpdate, and writes the total as the object's own height when it differs; without a rect or a
 * layout group it does nothing.
 */
#include "scenes/ColumnHeightFit.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace scenes {

void ColumnHeightFit::LateUpdate() {
    platform::RectTransform* own = gameObject().rectTransform();
    const auto* group = GetComponent<platform::ui::VerticalLayoutGroup>();
    if (!own || !group) {
        return;
    }
    float height = group->padding.top + group->padding.bottom;
    int shown = 0;
    for (const auto& child : gameObject().children()) {
        if (child->activeSelf() && child->rectTransform()) {
            height += child->rectTransform()->sizeDelta().y;
            ++shown;
        }
    }
    // Gaps lie between children: three shown children take two spacings, while one or none takes
    // none.
    if (shown > 1) {
        height += group->spacing * static_cast<float>(shown - 1);
    }
    if (own->sizeDelta().y != height) {
        own->SetSizeDelta({own->sizeDelta().x, height});
    }
}

}  // namespace scenes
