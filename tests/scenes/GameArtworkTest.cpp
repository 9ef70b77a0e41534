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
        {"icn_rollercherryrushB", {"icn", "roller", "cherryrush", "b"}},
        {"icn_winnergoldenbells", {"icn", "winner", "goldenbells"}},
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

// Two symbols of one card drawn alike would show three equal symbols on a losing spin.
TEST(GameArtworkTest, ACardsSymbolsAllDifferAndMoneyIsTheCurrencysCoin) {
    platform::render::ArtworkCatalog catalog;
    GameArtwork::AddTo(catalog);
    for (const std::string card : {"cherryrush", "oceantreasure"}) {
        std::vector<std::vector<uint8_t>> drawn;
        for (const std::string suffix : {"A", "B", "C", "D", "E", "-jackpot"}) {
            drawn.push_back(catalog.Draw("icn_roller" + card + suffix, 64, 64).pixels);
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                EXPECT_NE(drawn[i], drawn[j]) << card << ": symbols " << i << " and " << j;
            }
        }
    }
    EXPECT_EQ(catalog.Draw("symbol_gbp", 64, 64).pixels, catalog.Draw("currency_gbp", 64, 64).pixels);
    EXPECT_NE(catalog.Draw("symbol_gbp", 64, 64).pixels, catalog.Draw("symbol_usd", 64, 64).pixels);
}

}  // namespace
}  // namespace scenes
