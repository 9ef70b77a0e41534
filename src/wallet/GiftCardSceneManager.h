#pragma once

#include <memory>
#include <vector>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StateMachine.h"
#include "wallet/GiftCard.h"

namespace wallet {

// The gift card list: one button per card, made the first time the list shows.
class GiftCardSceneManager : public platform::Behaviour<GiftCardSceneManager> {
  public:
    platform::Ref<platform::GameObject> cardHolder;
    // A gift card button (GiftCardBtn) to copy.
    platform::Ref<platform::GameObject> giftCardButtonTemplate;
    platform::Ref<platform::State> cardRedeeming;
    std::vector<std::shared_ptr<GiftCard>> GiftCardsList;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;
};

}  // namespace wallet
