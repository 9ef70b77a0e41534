#pragma once

#include <string>
#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Image.h"

namespace promotions {

// The cycle's item icons: a slot takes its found look once its icon has been found.
class WinningIconPanel : public platform::Behaviour<WinningIconPanel> {
  public:
    std::vector<platform::Ref<platform::ui::Image>> itemImages;
    // The found look of each slot, by picture name.
    std::vector<std::string> itemFoundImages;

    void updateImages();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Start() override { updateImages(); }
};

}  // namespace promotions
