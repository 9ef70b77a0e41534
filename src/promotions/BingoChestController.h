#pragma once

#include <optional>

#include "backend/PromoContainer.h"

namespace promotions {

// The bingo-chest promotion's controller. For now it only holds the promotion information that the
// game status check hands over from the remote configuration; the rest of the controller is built on
// top of this holder.
class BingoChestController {
  public:
    // The configuration's "bingochests" entry, or none while no configuration has carried one.
    inline static std::optional<backend::PromoContainer> PromoInfo;
};

}  // namespace promotions
