#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::render {
class ArtworkCatalog;
class Painter;
}  // namespace platform::render

namespace scenes {

// The game's pictures, drawn from their names until painted artwork exists. A name is read as words
// ("crd_LuckyFruits", "yellowBanner", "icn_roller-jackpot" → crd lucky fruits, yellow banner, icn
// roller jackpot); the first word that names a kind of picture decides what is drawn (a background,
// a button, a pop-up frame, a ribbon, a coin, a currency, a reel symbol, a card cover, a title, an
// icon), colour words pick its colour, and the remaining words become its caption where it has one.
// Any other name gets a tile with its initials, so nothing shows as an empty box.
//
// Frames, buttons, bars and plain shapes are drawn light, so that an image's colour tints them;
// everything else is drawn in its own colours for an image left white.
class GameArtwork {
  public:
    static void AddTo(platform::render::ArtworkCatalog& catalog);
    static void Draw(platform::render::Painter& painter, std::string_view name);

    // The words of a picture name, lower case.
    static std::vector<std::string> Words(std::string_view name);
};

}  // namespace scenes
