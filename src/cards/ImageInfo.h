#pragma once

#include <string>

#include "cards/RowInformation.h"
#include "platform/engine/Component.h"

namespace cards {

// On every symbol row of a reel: the symbol the row shows. The payline reads it off the row.
class ImageInfo : public platform::Behaviour<ImageInfo> {
  public:
    RowInformation info;
    // The name of the picture the row shows; stops and payline comparisons use it.
    std::string nameImage;

    // Shows the symbol's picture on the row's image, or `shownPicture` when one is given.
    void Initialise(const RowInformation& symbol, const std::string& shownPicture = {});
};

}  // namespace cards
