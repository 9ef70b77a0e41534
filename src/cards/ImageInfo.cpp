/*
 * Puts a symbol on a reel row; `nameImage` keeps the symbol's own picture name even when
 * `shownPicture` replaces the sprite.
 */
#include "cards/ImageInfo.h"

#include "platform/ui/Image.h"

namespace cards {

void ImageInfo::Initialise(const RowInformation& symbol, const std::string& shownPicture) {
    info = symbol;
    if (auto* image = GetComponent<platform::ui::Image>()) {
        image->sprite = shownPicture.empty() ? symbol.rowImage : shownPicture;
    }
    nameImage = symbol.rowImage;
}

}  // namespace cards
