#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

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
// Frames, buttons, ribbons, bars and plain shapes are drawn light, so that an image's colour tints them;
// everything else is drawn in its own colours for an image left white.
class GameArtwork {
  public:
    // Names the game shows, by their glued lower-case form in picture names ("goldenbells" → "Golden
    // Bells"), so that captions read as the player knows them.
    using KnownNames = std::map<std::string, std::string, std::less<>>;

    static void AddTo(platform::render::ArtworkCatalog& catalog,
                      const std::vector<std::string>& shownNames = {});
    // `colour`, when given, is the picture's colour whatever its name says.
    static void Draw(platform::render::Painter& painter, std::string_view name, const KnownNames& known = {},
                     std::optional<platform::Color> colour = std::nullopt);
    // A card's own pictures (its background, cover and title) drawn in its colour, so that they agree
    // with the frames and buttons the screens derive from the same colour.
    static void AddCard(platform::render::ArtworkCatalog& catalog, const std::vector<std::string>& pictures,
                        const std::string& shownName, platform::Color colour);
    static KnownNames Glued(const std::vector<std::string>& shownNames);

    // The words of a picture name, lower case.
    static std::vector<std::string> Words(std::string_view name);
};

}  // namespace scenes
