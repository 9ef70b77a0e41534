#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace promotions {

// The final prize of a cycle: the items found, a covered prize to reveal, then the claim.
class ChestClaim : public platform::Behaviour<ChestClaim> {
  public:
    platform::Ref<platform::ui::Text> descriptionText;
    std::string currentPopupDescriptionText;
    std::string previousPopupDescriptionText;
    platform::Ref<platform::ui::Text> ItemsFoundText;
    platform::Ref<platform::ui::Text> AmountText;
    platform::Ref<platform::ui::Text> claimButtonText;
    platform::Ref<platform::GameObject> tapToRevealText;
    platform::Ref<platform::GameObject> noPrizesWonElements;
    platform::Ref<platform::GameObject> prizesWonElements;
    platform::Ref<platform::GameObject> claimButton;
    platform::Ref<platform::ui::Button> revealBtn;
    // The covered prize's picture; the revealed prize shows the token picture there.
    platform::Ref<platform::ui::Image> revealImage;
    std::string coveredPrizeSprite;

    void Init(bool isCurrentPromo);
    void RevealFinalPrize();
    void ClaimFinalPrize();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
};

}  // namespace promotions
