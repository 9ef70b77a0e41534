#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotions/promotype.h"

namespace promotions {

// The pop-up that shows the tokens or money a door held, until the player banks them.
class RewardPopup : public platform::Behaviour<RewardPopup> {
  public:
    platform::Ref<platform::ui::Text> Heading;
    platform::Ref<platform::ui::Text> AmountText;
    platform::Ref<platform::ui::Image> RewardImage;
    std::string TokenSprite;
    promotype PromoType = promotype::bingoChests;

    // A money amount is in cents, as the backend pays it.
    void InitialisePopup(const std::string& type, int amount);
    void BankOnClick();

    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace promotions
