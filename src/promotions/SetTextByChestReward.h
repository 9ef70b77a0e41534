#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Text.h"

namespace promotions {

// A reward tier's label beside the progress bar: the items it needs, the tokens it gives, or both.
class SetTextByChestReward : public platform::Behaviour<SetTextByChestReward> {
  public:
    int _tierNumber = 0;
    bool _displayRequiredNumber = false;
    bool _displayReward = false;
    bool _shortenedReward = false;
    std::string _requiredNumberFormatString = "{0}";
    // The text set; the one on the same object when unset.
    platform::Ref<platform::ui::Text> label;

    // 1500 as "1.5k", 2000000 as "2m"; 1000 and less with separators ("1,000").
    static std::string FormatReward(int64_t amount, bool shortened);
    void Apply();

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(label); }

  protected:
    void OnEnable() override { Apply(); }
};

}  // namespace promotions
