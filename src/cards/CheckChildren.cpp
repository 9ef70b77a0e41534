#include "cards/CheckChildren.h"

#include "platform/engine/World.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace cards {

void CheckChildren::ChangeLayout() {
    platform::GameObject& target = _layoutObject ? *_layoutObject : gameObject();
    auto* vertical = target.GetComponent<platform::ui::VerticalLayoutGroup>();
    if (!vertical) {
        return;
    }
    // An object carries one layout group: the old one must be gone before the new one arrives.
    world().DestroyImmediate(*vertical);
    auto& horizontal = target.AddComponent<platform::ui::HorizontalLayoutGroup>();
    horizontal.spacing = kRowSpacing;
    horizontal.childControlWidth = false;
    horizontal.childControlHeight = false;
}

}  // namespace cards
