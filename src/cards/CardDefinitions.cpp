/*
 * Turns the card definitions text into a list of owned cards, or into one error message. Load
 * finds and reads the file and passes its text to Parse, which reads the cards in order and gives
 * each to CheckCard. The first broken rule ends the work, so a caller gets the whole list or none
 * of it. Load logs the outcome either way, while Parse only returns it. Find then looks cards up
 * by name in the finished list.
 */
#include "cards/CardDefinitions.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace cards {
namespace {

using platform::Error;
using Json = nlohmann::json;

// Answers false for a value that is not an object, so callers may ask about any JSON value without
// testing its type first.
bool Has(const Json& object, const char* key) {
    return object.is_object() && object.contains(key);
}

// The rules a single card must keep; the empty string when it keeps them all.
std::string CheckCard(const Json& raw, const SlotMachine& card) {
    if (card.SpecificRows.size() < CardDefinitions::kMinimumSymbols) {
        return fmt::format("has {} symbols in SpecificRows; a card needs at least {}",
                           card.SpecificRows.size(), CardDefinitions::kMinimumSymbols);
    }
    // The raw array is read next to the parsed rows, index by index. The count check above has to
    // come first: indexing a const JSON object by a key it does not have is undefined.
    const Json& rawRows = raw["SpecificRows"];
    std::set<std::string> pictures;
    int jackpots = 0;
    for (size_t index = 0; index < card.SpecificRows.size(); ++index) {
        const RowInformation& row = card.SpecificRows[index];
        if (row.rowImage.empty()) {
            return fmt::format("symbol {} has no rowImage picture", index + 1);
        }
        // insert reports false in `second` when the name is already in the set, so the second
        // symbol with a picture is the one refused.
        if (!pictures.insert(row.rowImage).second) {
            return fmt::format("the picture '{}' is on two symbols; the reels tell symbols apart by picture",
                               row.rowImage);
        }
        // Asked of the raw JSON because a parsed row cannot show whether a value was written in
        // the file or left at its default.
        if (!Has(rawRows[index], "type") || !Has(rawRows[index], "amount")) {
            return fmt::format("symbol '{}' needs both a type and an amount", row.rowImage);
        }
        if (row.type != PrizeType::money && row.type != PrizeType::tokens) {
            return fmt::format("symbol '{}' has type {}; a symbol pays money (0) or tokens (1)", row.rowImage,
                               static_cast<int32_t>(row.type));
        }
        // isfinite comes first because a NaN would pass `amount < 0`, and the floor comparisons
        // below need ordinary numbers.
        if (!std::isfinite(row.amount) || row.amount < 0) {
            return fmt::format("symbol '{}' has the amount {}; amounts are 0 or more", row.rowImage,
                               row.amount);
        }
        jackpots += row.prizeWinner ? 1 : 0;
    }
    // Both zero and several jackpots are refused: GameplayController takes the one jackpot
    // symbol's picture for the win image.
    if (jackpots != 1) {
        return fmt::format("has {} jackpot symbols (prizeWinner); a card needs exactly one", jackpots);
    }

    bool anyToken = false;
    for (const RowInformation& token : card.SpecificRows) {
        // A prizeWinner symbol of type tokens is not counted as a token symbol, since a jackpot
        // win pays the card's main prize and not the symbol's amount.
        if (token.type != PrizeType::tokens || token.prizeWinner) {
            continue;
        }
        anyToken = true;
        // 0.5 fails the first test and 2.5 the second, because its floor is 2; 3 passes both.
        if (token.amount < 1 || token.amount != std::floor(token.amount) ||
            token.amount > static_cast<float>(std::numeric_limits<int32_t>::max())) {
            return fmt::format("token symbol '{}' pays {}; token amounts are whole numbers of at least 1",
                               token.rowImage, token.amount);
        }
        for (const RowInformation& other : card.SpecificRows) {
            // Compares the token with money symbols and the jackpot by whole amount. A token of 5
            // clashes with a money symbol of 5.75, whose floor is 5, but not with one of 4.99,
            // whose floor is 4.
            if ((other.type != PrizeType::tokens || other.prizeWinner) &&
                std::floor(other.amount) == token.amount) {
                return fmt::format(
                    "token symbol '{}' pays {}, the whole amount of symbol '{}' as well, so a token win of "
                    "{} "
                    "could land on '{}'",
                    token.rowImage, token.amount, other.rowImage, token.amount, other.rowImage);
            }
        }
    }
    if (!anyToken) {
        return "has no token symbol (type 1 without prizeWinner)";
    }

    const std::pair<const char*, const std::string*> artwork[] = {
        {"glowingJackpotImage", &card.glowingJackpotImage},
        {"background", &card.background},
        {"title", &card.title},
        {"btnCover", &card.btnCover},
    };
    for (const auto& [field, picture] : artwork) {
        if (picture->empty()) {
            return fmt::format("has no {} picture", field);
        }
    }

    const std::pair<const char*, const platform::Color*> colours[] = {
        {"slotMachineColor", &card.slotMachineColor},
        {"spinBtnStandColor", &card.spinBtnStandColor},
    };
    for (const auto& [field, colour] : colours) {
        // A colour missing from the raw JSON leaves the pointer null, and `complete` then starts
        // out false before a channel is looked up.
        const Json* rawColour = Has(raw, field) ? &raw[field] : nullptr;
        bool complete = rawColour && Has(*rawColour, "r") && Has(*rawColour, "g") && Has(*rawColour, "b") &&
                        Has(*rawColour, "a");
        for (float channel : {colour->r, colour->g, colour->b, colour->a}) {
            // Once false, `complete` stays false; a NaN channel fails as well, because both
            // comparisons with it are false.
            complete = complete && channel >= 0 && channel <= 1;
        }
        if (!complete) {
            return fmt::format("{} needs r, g, b and a, each from 0 to 1", field);
        }
    }
    return {};
}

}  // namespace

// Checks go from the document to the card: valid JSON, a list, enough entries, then per card its
// fields, its name and its symbols. Each message starts with `source`, then the card's label, so a
// refusal can be traced to its place in the file.
platform::Result<CardDefinitions> CardDefinitions::Parse(std::string_view text, std::string_view source) {
    auto fail = [&](const std::string& problem) {
        return Error{fmt::format("{}: {}", source, problem)};
    };

    platform::Result<Json> document = platform::json::JsonReader::Parse(text);
    if (!document) {
        return fail(document.error().message);
    }
    if (!document->is_array()) {
        return fail("the card definitions must be a list of cards");
    }
    if (document->size() < kMinimumCards) {
        return fail(
            fmt::format("{} cards defined; the game ships at least {}", document->size(), kMinimumCards));
    }

    CardDefinitions definitions;
    std::set<std::string> names;
    for (size_t index = 0; index < document->size(); ++index) {
        const Json& raw = (*document)[index];
        // Name the card as well as can be before it has been read.
        std::string label = fmt::format("card {}", index + 1);
        // is_string is tested before get because get throws on a value of another type. A third
        // card without a usable name stays "card 3".
        if (Has(raw, "MachineName") && raw["MachineName"].is_string() &&
            !raw["MachineName"].get<std::string>().empty()) {
            label = fmt::format("card '{}'", raw["MachineName"].get<std::string>());
        }
        platform::Result<SlotMachine> card = platform::json::ReadDocument<SlotMachine>(raw);
        if (!card) {
            return fail(fmt::format("{}: {}", label, card.error().message));
        }
        if (card->MachineName.empty()) {
            return fail(fmt::format("{}: has no MachineName", label));
        }
        // The set compares exact text, so two names that differ only in letter case count as
        // different cards.
        if (!names.insert(card->MachineName).second) {
            return fail(fmt::format("{}: the name is already used by an earlier card", label));
        }
        if (std::string problem = CheckCard(raw, *card); !problem.empty()) {
            return fail(fmt::format("{}: {}", label, problem));
        }
        // Each card has its own allocation, so its address survives both the growth of the vector
        // and the move of the whole object to the caller.
        definitions.machines_.push_back(std::make_unique<SlotMachine>(std::move(card).value()));
    }
    return definitions;
}

platform::Result<CardDefinitions> CardDefinitions::Load(const platform::AppPaths& paths) {
    // Logs the error and hands it back unchanged, so each failing step below can log and return in
    // one statement.
    auto refuse = [](Error error) {
        platform::log::Error("Cards - card definitions refused: " + error.message);
        return error;
    };
    platform::Result<std::filesystem::path> file = paths.ResolveAssetFile(kFileName);
    if (!file) {
        return refuse(file.error());
    }
    // Binary mode keeps the bytes as they are, without line-ending translation on platforms that
    // do it.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return refuse(Error{fmt::format("cannot read {}", file->string())});
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return refuse(Error{fmt::format("cannot read {}", file->string())});
    }
    platform::Result<CardDefinitions> definitions = Parse(text.str(), file->string());
    if (!definitions) {
        return refuse(definitions.error());
    }
    platform::log::Info("Cards - {} card definitions read from {}", definitions->machines().size(),
                        file->string());
    return definitions;
}

// A linear search over the list. The const covers the list and not the cards, so a caller can
// change the card it gets; the card stays owned by this object.
SlotMachine* CardDefinitions::Find(std::string_view machineName) const {
    for (const auto& machine : machines_) {
        if (machine->MachineName == machineName) {
            return machine.get();
        }
    }
    return nullptr;
}

}  // namespace cards
