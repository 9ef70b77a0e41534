#include "cards/ImageInfo.h"

namespace cards {

void ImageInfo::Initialise(const RowInformation& symbol) {
    info = symbol;
    nameImage = symbol.rowImage;
}

}  // namespace cards
