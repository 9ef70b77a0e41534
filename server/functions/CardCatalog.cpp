/*
 * Turns the JSON card definitions into the checked list that dealing works from. Load reads the
 * file and hands the JSON to Parse, which runs ParseCard on one entry after another and stops at
 * the first error, so a catalog is either complete or not made. Errors come back as Result values,
 * and Load puts the file's path in front of those from Parse. Dealing relies on what is checked
 * here: one jackpot amount and at least one token amount per card.
 */
#include "server/functions/CardCatalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>

#include <fmt/format.h>

namespace server {
namespace {

// Symbol types as the card file numbers them. They differ from win_type, where money is 2 and 0
// means nothing, so the two sets must not be mixed.
constexpr int kPrizeMoney = 0;
constexpr int kPrizeTokens = 1;

// The bound of 2.0e9 lies below the largest 32-bit int (2147483647), so a value that passes can be
// cast to int without overflow. NaN and infinity fail the first test.
bool IsWhole(double value) {
    return std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 2.0e9;
}

// A missing field gives white, but a field that is present must be an object with numeric r, g and
// b; an explicit null is refused. Channels outside 0 to 1 are clamped, not refused: 0.5 becomes
// 127.5, rounds to 128 and is written "80", while 1.7 gives "FF".
platform::Result<std::string> ColourHex(const nlohmann::json& card, const char* field,
                                        const std::string& name) {
    const auto found = card.find(field);
    if (found == card.end()) {
        return std::string("#FFFFFF");
    }
    std::string hex = "#";
    for (const char* channel : {"r", "g", "b"}) {
        const auto value = found->find(channel);
        if (!found->is_object() || value == found->end() || !value->is_number()) {
            return platform::Error{
                fmt::format("card '{}': {} needs numbers r, g and b from 0 to 1", name, field)};
        }
        const double clamped = std::clamp(value->get<double>(), 0.0, 1.0);
        hex += fmt::format("{:02X}", static_cast<int>(std::lround(clamped * 255.0)));
    }
    return hex;
}

// Keeps letters and digits, lower-cased, and drops the rest: "Lucky 7-Star" becomes "lucky7star".
// The casts to unsigned char are needed because the cctype functions are undefined for negative
// char values.
std::string FileNameFor(const std::string& machineName) {
    std::string base;
    for (const char c : machineName) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return base;
}

// The index serves the messages until the card's name is known; later messages use the name.
platform::Result<CardCatalog::Card> ParseCard(const nlohmann::json& definition, size_t index) {
    if (!definition.is_object()) {
        return platform::Error{fmt::format("card {} is not an object", index)};
    }
    const auto name = definition.find("MachineName");
    if (name == definition.end() || !name->is_string() || name->get<std::string>().empty()) {
        return platform::Error{fmt::format("card {} has no MachineName", index)};
    }
    CardCatalog::Card card;
    card.machineName = name->get<std::string>();
    const auto rows = definition.find("SpecificRows");
    if (rows == definition.end() || !rows->is_array()) {
        return platform::Error{fmt::format("card '{}' has no SpecificRows list", card.machineName)};
    }
    int jackpots = 0;
    std::set<int> tokens;
    for (const auto& row : *rows) {
        const auto type = row.find("type");
        const auto amount = row.find("amount");
        if (!row.is_object() || type == row.end() || !type->is_number_integer() || amount == row.end() ||
            !amount->is_number()) {
            return platform::Error{fmt::format(
                "card '{}': every symbol needs a whole 'type' and a numeric 'amount'", card.machineName)};
        }
        const double value = amount->get<double>();
        // The prizeWinner flag is tested before the type, so a jackpot symbol's amount goes to
        // mainPrize and never into the token amounts, even when its type is 1.
        if (row.value("prizeWinner", false)) {
            ++jackpots;
            if (!IsWhole(value) || value < 1) {
                return platform::Error{
                    fmt::format("card '{}': the jackpot amount {} is not a whole positive amount",
                                card.machineName, value)};
            }
            card.mainPrize = static_cast<int>(value);
        } else if (type->get<int>() == kPrizeTokens) {
            if (!IsWhole(value) || value < 1) {
                return platform::Error{
                    fmt::format("card '{}': the token amount {} is not a whole positive amount",
                                card.machineName, value)};
            }
            // The set drops repeats and sorts: symbols of 50, 10 and 50 leave 10 and 50.
            // CardDealer then draws among the distinct amounts, so a repeated symbol does not make
            // its amount likelier.
            tokens.insert(static_cast<int>(value));
        } else if (type->get<int>() != kPrizeMoney) {
            return platform::Error{
                fmt::format("card '{}': symbol type {} is neither 0 (money) nor 1 (tokens)", card.machineName,
                            type->get<int>())};
        }
    }
    if (jackpots != 1) {
        return platform::Error{
            fmt::format("card '{}' has {} jackpot symbols (prizeWinner); it needs exactly one",
                        card.machineName, jackpots)};
    }
    // CardDealer::DealSpins picks an index into tokenAmounts, which an empty list could not
    // supply.
    if (tokens.empty()) {
        return platform::Error{
            fmt::format("card '{}' has no token symbol to deal token wins with", card.machineName)};
    }
    if (tokens.contains(card.mainPrize)) {
        return platform::Error{fmt::format("card '{}': a token symbol's amount equals the jackpot's ({})",
                                           card.machineName, card.mainPrize)};
    }
    card.tokenAmounts.assign(tokens.begin(), tokens.end());
    auto machineColour = ColourHex(definition, "slotMachineColor", card.machineName);
    auto standColour = ColourHex(definition, "spinBtnStandColor", card.machineName);
    if (!machineColour) {
        return machineColour.error();
    }
    if (!standColour) {
        return standColour.error();
    }
    card.machineColourHex = *machineColour;
    card.standColourHex = *standColour;
    card.fileName = FileNameFor(card.machineName);
    return card;
}

}  // namespace

platform::Result<CardCatalog> CardCatalog::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return platform::Error{fmt::format("cannot read the card definitions {}", file.string())};
    }
    // With the last argument false, malformed JSON gives a discarded value instead of an
    // exception, which the next check turns into an error.
    nlohmann::json definitions = nlohmann::json::parse(in, nullptr, false);
    if (definitions.is_discarded()) {
        return platform::Error{fmt::format("the card definitions {} are not valid JSON", file.string())};
    }
    auto catalog = Parse(definitions);
    if (!catalog) {
        return platform::Error{fmt::format("{}: {}", file.string(), catalog.error().message)};
    }
    return catalog;
}

platform::Result<CardCatalog> CardCatalog::Parse(const nlohmann::json& definitions) {
    if (!definitions.is_array() || definitions.empty()) {
        return platform::Error{"the card definitions must be a non-empty list of cards"};
    }
    CardCatalog catalog;
    std::set<std::string> names;
    for (size_t i = 0; i < definitions.size(); ++i) {
        auto card = ParseCard(definitions[i], i);
        if (!card) {
            return card.error();
        }
        // Names are compared exactly, case included. Find and the set of cards in play identify a
        // card by its name alone, so two cards cannot share one.
        if (!names.insert(card->machineName).second) {
            return platform::Error{fmt::format("the card name '{}' is used twice", card->machineName)};
        }
        catalog.cards_.push_back(std::move(card).value());
    }
    return catalog;
}

// A linear search. The pointer leads into the catalog's own list, so it must not outlive the
// catalog; an unknown name gives null.
const CardCatalog::Card* CardCatalog::Find(std::string_view machineName) const {
    const auto found = std::find_if(cards_.begin(), cards_.end(),
                                    [&](const Card& card) { return card.machineName == machineName; });
    return found != cards_.end() ? &*found : nullptr;
}

}  // namespace server
