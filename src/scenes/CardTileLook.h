#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/Text.h"

namespace scenes {

// Dresses a lobby card tile in its card's colours and names it, once the lobby has given the tile
// its card (cards::SlotButton on the same object): the frame, the ribbon and the price plate are
// shades of the card's own colour, and the ribbon carries the card's name. A tile placed in a page's
// column (`columnName`) takes the column's shape, `columnSize`.
class CardTileLook : public platform::Behaviour<CardTileLook> {
  public:
    static constexpr float kBorder = 8;
    static constexpr float kRibbonHeight = 96;
    static constexpr int kNameSize = 40;

    platform::Ref<platform::ui::RoundedRect> frame;
    platform::Ref<platform::ui::Image> ribbon;
    platform::Ref<platform::ui::Text> name;
    platform::Ref<platform::ui::RoundedRect> pricePlate;
    platform::Ref<platform::ui::Text> price;
    std::string columnName;
    platform::Vector2 columnSize;

    // Places the ribbon, the name and the price for a tile of `size`: beside the card's symbol on a
    // wide tile, below it on a tall one.
    void Arrange(platform::Vector2 size);

    void Start() override;
    void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace scenes
