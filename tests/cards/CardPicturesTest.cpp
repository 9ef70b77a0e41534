#include "cards/CardPictures.h"

#include <memory>

#include <gtest/gtest.h>

#include "cards/DownloadImages.h"

namespace cards {
namespace {

// A card whose server record derives its picture names from "gold", and whose built-in pictures
// are named otherwise, so a test sees which of the two a screen is given.
SlotMachine GoldCard(std::string fileName = "gold") {
    SlotMachine card;
    card.btnCover = "crd_builtin";
    card.background = "bg_builtin";
    card.title = "logo_builtin";
    card.glowingJackpotImage = "icn_winnerbuiltin";
    card.SpecificRows = {{"icn_rollerbuiltinA", PrizeType::tokens, 5, false},
                         {"icn_rollerbuiltinB", PrizeType::tokens, 10, false},
                         {"icn_rollerbuiltinC", PrizeType::tokens, 20, false},
                         {"icn_rollerbuiltin-jackpot", PrizeType::money, 10, true}};
    card.ServerInfo = std::make_shared<Slot>();
    card.ServerInfo->fileName = std::move(fileName);
    return card;
}

class CardPicturesTest : public ::testing::Test {
  protected:
    void TearDown() override { DownloadImages::Sprites.clear(); }
    static void Load(const char* name) {
        DownloadImages::Sprites[name] = std::make_shared<const platform::render::Picture>(1, 1);
    }
};

TEST_F(CardPicturesTest, ScreensShowTheBuiltInArtworkUntilABundleBringsTheDerivedName) {
    const SlotMachine card = GoldCard();
    EXPECT_EQ(CardPictures::Cover(card), "crd_builtin");
    EXPECT_EQ(CardPictures::Background(card), "bg_builtin");
    EXPECT_TRUE(CardPictures::LoadedSymbols(card).empty());

    for (const char* name : {"crd_gold", "bg_gold", "logo_gold", "icn_winnergold", "icn_rollergoldA",
                             "icn_rollergold-jackpot"}) {
        Load(name);
    }
    EXPECT_EQ(CardPictures::Cover(card), "crd_gold");
    EXPECT_EQ(CardPictures::Background(card), "bg_gold");
    EXPECT_EQ(CardPictures::Logo(card), "logo_gold");
    EXPECT_EQ(CardPictures::Winner(card), "icn_winnergold");
    // B has no picture of its own loaded, and C no derived name at all.
    EXPECT_EQ(CardPictures::LoadedSymbols(card),
              (std::map<std::string, std::string>{{"icn_rollerbuiltinA", "icn_rollergoldA"},
                                                  {"icn_rollerbuiltin-jackpot", "icn_rollergold-jackpot"}}));

    // Without a server record, or one without a base name, nothing is derived.
    SlotMachine unnamed = GoldCard("");
    EXPECT_EQ(CardPictures::Cover(unnamed), "crd_builtin");
    unnamed.ServerInfo.reset();
    EXPECT_EQ(CardPictures::Symbol(unnamed, unnamed.SpecificRows[0]), "icn_rollerbuiltinA");
}

}  // namespace
}  // namespace cards
