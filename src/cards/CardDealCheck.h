#pragma once

#include <utility>
#include <vector>

#include "cards/GameplayController.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace cards {

// Keeps the lobby from opening a card that card play cannot deal (a token amount no symbol shows, no
// jackpot symbol, too few symbols): such a card's button is switched off and says so, and the reason is
// logged once. It looks at the lobby's buttons every frame, because they are made and remade whenever a
// card state arrives; each button is checked once per card state.
class CardDealCheck : public platform::Behaviour<CardDealCheck> {
  public:
    static constexpr const char* kUnplayableLabel = "Unavailable";

    // Whose symbols the cards are checked against.
    platform::Ref<GameplayController> gameplay;

    void RemapReferences(const platform::CloneMap& map) override { map.Remap(gameplay); }

  protected:
    void Update() override;

  private:
    // Buttons already checked, with the card state they were checked for.
    std::vector<std::pair<platform::Ref<platform::GameObject>, const Slot*>> checked_;
};

}  // namespace cards
