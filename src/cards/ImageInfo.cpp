/*
 * Copies a symbol into its reel row and draws it; without an image component the symbol is still
 * recorded.
 */
#include "cards/ImageInfo.h"

#include "platform/ui/Image.h"

namespace cards {

void ImageInfo::Initialise(const RowInformation& symbol) {
    info = symbol;
    if (auto* image = GetComponent<platform::ui::Image>()) {
        image->sprite = symbol.rowImage;
    }
    nameImage = symbol.rowImage;
}

}  // namespace cards
