#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/ArtworkCatalog.h"
#include "scenes/GameArtwork.h"

namespace scenes {
namespace {

TEST(GameArtworkTest, NamesAreReadAsWords) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        // the prefixes of downloadable card pictures
        {"crd_LuckyFruits", {"crd", "lucky", "fruits"}},
        {"icn_roller-jackpot", {"icn", "roller", "jackpot"}},
        {"icn_rollerA", {"icn", "roller", "a"}},
        // settings named in camel case, digits apart from letters
        {"yellowBanner", {"yellow", "banner"}},
        {"Symbol7Red", {"symbol", "7", "red"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameArtwork::Words(c.name), c.words) << c.name;
    }
}

// The share of a picture's pixels that are not transparent.
float Coverage(const platform::render::Picture& picture) {
    int covered = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            covered += picture.At(x, y).a > 0.5f ? 1 : 0;
        }
    }
    return static_cast<float>(covered) / static_cast<float>(picture.width * picture.height);
}

TEST(GameArtworkTest, EveryNameShowsAPictureAndDifferentKindsDiffer) {
    platform::render::ArtworkCatalog catalog;
    GameArtwork::AddTo(catalog);
    const char* names[] = {
        "bg_LuckyFruits", "button",       "popup_frame",          "purpleBanner", "coin",
        "currency_eur",   "crd_GoldRush", "logo_LuckyFruits",     "cherry",       "icn_roller-jackpot",
        "icn_winner",     "close",        "something nobody drew"};
    std::vector<platform::render::Picture> pictures;
    for (const char* name : names) {
        pictures.push_back(catalog.Draw(name, 96, 96));
        EXPECT_GT(Coverage(pictures.back()), 0.1f) << name;
    }
    // The same name draws the same picture; another kind draws another.
    EXPECT_EQ(catalog.Draw("coin", 96, 96).pixels, pictures[4].pixels);
    EXPECT_NE(pictures[4].pixels, pictures[5].pixels);
}

TEST(GameArtworkTest, GluedCardNamesAreCaptionedAsShown) {
    platform::render::ArtworkCatalog plain;
    GameArtwork::AddTo(plain);
    platform::render::ArtworkCatalog named;
    GameArtwork::AddTo(named, {"Golden Bells"});
    EXPECT_EQ(GameArtwork::Glued({"Golden Bells"}).at("goldenbells"), "Golden Bells");
    EXPECT_NE(named.Draw("logo_goldenbells", 300, 80).pixels, plain.Draw("logo_goldenbells", 300, 80).pixels);
    EXPECT_EQ(named.Draw("logo_starburst", 300, 80).pixels, plain.Draw("logo_starburst", 300, 80).pixels);
}

// A card's own pictures are drawn in the card's colour, whatever their names say, so that its
// background agrees with the frames the screens colour from the same colour.
TEST(GameArtworkTest, ACardsPicturesAreDrawnInItsColour) {
    auto mean = [](const platform::render::Picture& picture) {
        float red = 0;
        float blue = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                red += picture.At(x, y).r;
                blue += picture.At(x, y).b;
            }
        }
        return std::pair{red, blue};
    };
    for (const auto& [colour, redder] : {std::pair{platform::Color(0.2f, 0.45f, 0.85f), false},
                                         std::pair{platform::Color(0.85f, 0.2f, 0.2f), true}}) {
        platform::render::ArtworkCatalog catalog;
        GameArtwork::AddTo(catalog);
        GameArtwork::AddCard(catalog, {"bg_diamondmine", "crd_diamondmine"}, "Diamond Mine", colour);
        for (const char* name : {"bg_diamondmine", "crd_diamondmine"}) {
            const auto [red, blue] = mean(catalog.Draw(name, 60, 100));
            EXPECT_EQ(red > blue, redder) << name;
        }
    }
}

// Three equal pictures must mean three equal symbols: a card's own lettered symbols, its jackpot and
// the symbols every card shares all look different. The lettered ones are symbols, the first the one
// the card is named after.
TEST(GameArtworkTest, ACardsReelSymbolsAllDiffer) {
    platform::render::ArtworkCatalog catalog;
    GameArtwork::AddTo(catalog);
    EXPECT_EQ(catalog.Draw("icn_rollercherryrushA", 64, 64).pixels, catalog.Draw("cherry", 64, 64).pixels);
    EXPECT_EQ(catalog.Draw("icn_rollerluckysevensA", 64, 64).pixels, catalog.Draw("seven", 64, 64).pixels);
    for (const char* card : {"cherryrush", "goldenbells", "oceantreasure"}) {
        std::vector<std::string> names{"icn_rollergeneric-bar", "icn_rollergeneric-bell", "symbol_usd"};
        for (const char* own : {"A", "B", "C", "D", "-jackpot"}) {
            names.push_back(std::string("icn_roller") + card + own);
        }
        std::vector<platform::render::Picture> pictures;
        for (const std::string& name : names) {
            pictures.push_back(catalog.Draw(name, 64, 64));
        }
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = i + 1; j < names.size(); ++j) {
                EXPECT_NE(pictures[i].pixels, pictures[j].pixels) << names[i] << " looks like " << names[j];
            }
        }
    }
}

}  // namespace
}  // namespace scenes
