/*
 * Picks picture names for a card: the name derived by its server record goes with the built-in one
 * to Choose, which keeps the derived name only if DownloadImages has a sprite for it. Nothing is
 * cached here, so the same call can answer differently once more sprites are loaded.
 */
#include "cards/CardPictures.h"

#include "cards/DownloadImages.h"

namespace cards {

namespace {

// The server's record, when the card has one with a picture base name.
const Slot* Record(const SlotMachine& card) {
    // Borrowed from the card: valid only while its ServerInfo stays in place.
    return card.ServerInfo && !card.ServerInfo->fileName.empty() ? card.ServerInfo.get() : nullptr;
}

}  // namespace

std::string CardPictures::Choose(const std::string& derived, const std::string& builtIn) {
    return DownloadImages::GetSpriteByName(derived) ? derived : builtIn;
}

std::string CardPictures::Cover(const SlotMachine& card) {
    const Slot* record = Record(card);
    return record ? Choose(record->slotMainPath(), card.btnCover) : card.btnCover;
}

std::string CardPictures::Background(const SlotMachine& card) {
    const Slot* record = Record(card);
    return record ? Choose(record->slotBackgroundPath(), card.background) : card.background;
}

std::string CardPictures::Logo(const SlotMachine& card) {
    const Slot* record = Record(card);
    return record ? Choose(record->slotLogoImage(), card.title) : card.title;
}

std::string CardPictures::Winner(const SlotMachine& card) {
    const Slot* record = Record(card);
    return record ? Choose(record->slotWinImage(), card.glowingJackpotImage) : card.glowingJackpotImage;
}

std::string CardPictures::Symbol(const SlotMachine& card, const RowInformation& symbol) {
    const Slot* record = Record(card);
    if (!record) {
        return symbol.rowImage;
    }
    // The derived names cover the jackpot and the first two symbols, which the built-in names end
    // with "A" and "B".
    if (symbol.prizeWinner) {
        return Choose(record->slotRollerImageJackpot(), symbol.rowImage);
    }
    // The suffix test is case-sensitive and follows the jackpot test, so a prizeWinner whose name
    // ends in A still gets the jackpot picture.
    if (symbol.rowImage.ends_with('A')) {
        return Choose(record->slotRollerImageA(), symbol.rowImage);
    }
    if (symbol.rowImage.ends_with('B')) {
        return Choose(record->slotRollerImageB(), symbol.rowImage);
    }
    return symbol.rowImage;
}

std::map<std::string, std::string> CardPictures::LoadedSymbols(const SlotMachine& card) {
    std::map<std::string, std::string> shown;
    for (const RowInformation& symbol : card.SpecificRows) {
        // A symbol that keeps its built-in picture gets no entry, so a missing key means rowImage
        // itself is shown; if two symbols share a rowImage, emplace keeps the first.
        if (std::string picture = Symbol(card, symbol); picture != symbol.rowImage) {
            shown.emplace(symbol.rowImage, std::move(picture));
        }
    }
    return shown;
}

}  // namespace cards
