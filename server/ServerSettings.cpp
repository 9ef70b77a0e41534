/*
 * Turns a JSON settings file into checked values for the server and a JSON document for the
 * client. The file is laid as a patch over a full set of defaults, so it needs to hold just what
 * differs, and the merged result is what gets checked. Top-level fields belong to the client's
 * document, some of them read by the server too; the "server" object is the server's own and is
 * cut out before the rest is kept. Errors come back as results with a message, and the first one
 * ends the load.
 */
#include "server/ServerSettings.h"

#include <cctype>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

namespace server {
namespace {

// Both bounds are included. A number written with a decimal point, such as 10.0, is refused,
// because the JSON library stores it as floating point. The message names just the field, so
// callers that read the entries of a list put the entry's name in front.
platform::Result<int> ReadInt(const nlohmann::json& object, const char* field, int minimum, int maximum) {
    const auto found = object.find(field);
    if (found == object.end() || !found->is_number_integer()) {
        return platform::Error{fmt::format("'{}' must be a whole number", field)};
    }
    // Read as 64 bits first: a value such as 3000000000 does not fit an int, and narrowing it
    // before the comparison could bring it back into range.
    const auto value = found->get<int64_t>();
    if (value < minimum || value > maximum) {
        return platform::Error{fmt::format("'{}' is {}, outside {} to {}", field, value, minimum, maximum)};
    }
    return static_cast<int>(value);
}

// Gives minutes since midnight: "0630" becomes 6 * 60 + 30 = 390, and the latest, "2359", becomes
// 1439. "2400" is refused because hours end at 23, and "600" because it has three digits.
platform::Result<int> ParseRefreshTime(const nlohmann::json& entry) {
    if (!entry.is_string()) {
        return platform::Error{
            "every refresh time must be text of four digits, hour then minutes (\"0600\")"};
    }
    const auto text = entry.get<std::string>();
    bool digits = text.size() == 4;
    for (const char c : text) {
        // The cast matters because isdigit is undefined for a negative char, which a non-ASCII
        // byte in the text can be.
        digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    // stoi throws on text that is not a number, so it runs only once all four characters are known
    // to be digits. It reads base ten, so "08" is 8 despite its leading zero.
    const int hour = digits ? std::stoi(text.substr(0, 2)) : -1;
    const int minute = digits ? std::stoi(text.substr(2)) : -1;
    if (!digits || hour > 23 || minute > 59) {
        return platform::Error{fmt::format(
            "the refresh time \"{}\" is not four digits of hour (00-23) and minutes (00-59)", text)};
    }
    return hour * 60 + minute;
}

}  // namespace

// Serves both as the file written on a first start and as the base under every loaded file.
// FromJson refuses a merged document that lacks a field it reads, so dropping one here fails each
// file that does not set it. A changed value reaches files that leave the field out, but not one
// that LoadOrCreate wrote earlier, which holds all the defaults of that time.
nlohmann::json ServerSettings::Defaults() {
    using nlohmann::json;
    // The library turns a braced list into an object when each element is a pair led by a string,
    // and into an array otherwise. Lists are spelled json::array so that their shape does not
    // depend on what they hold.
    return json{
        {"spinsPerMachine", 10},
        {"objectsAfterAdWatched", 2},
        {"amountOfAdRefreshes", 2},
        {"dailyRefreshAmounts", 3},
        {"minimumCashoutAmount", 10.0},
        {"coinsPerVoucher", 5000},
        {"showInviteFriendAchievement", true},
        {"currencies",
         json::array({json{{"name", "USD"}, {"symbol", "$"}}, json{{"name", "GBP"}, {"symbol", "£"}},
                      json{{"name", "EUR"}, {"symbol", "€"}}, json{{"name", "AUD"}, {"symbol", "A$"}}})},
        {"refreshTimes", json::array({"0600", "1800"})},
        {"whenToShowAds", json::array({json{{"afterMachine", 2}, {"type", "interstitial"}},
                                       json{{"afterMachine", 4}, {"type", "rewarded"}}})},
        {"adTriggers",
         json::array({json{{"conditions", json::array({json{{"prop", "entitiesCompleteThisRefresh"},
                                                            {"conditionOperator", "="},
                                                            {"value", 3},
                                                            {"comparisonType", "int"}}})},
                           {"adTypeToShow", "inter"},
                           {"placement", "gameplayToLobby"}}})},
        {"awsEventSettings", json{{"batchEvents", true},
                                  {"sendInterval", 30},
                                  {"immediateSendEvents", json::array({"App_Initialised", "Session_End",
                                                                       "Money_Cash_Out_Request"})}}},
        {"statsSettings",
         json{{"totalPrefix", "Total_"},
              {"sessionPrefix", "Session_"},
              {"trackedStats",
               json{{"Tokens_Won",
                     json::array({json{{"propertyToIncrement", "TokensWon"}, {"incrementBy", "numberInfo"}},
                                  json{{"propertyToIncrement", "Wins"}, {"incrementBy", "1"}}})},
                    {"Money_Won",
                     json::array({json{{"propertyToIncrement", "MoneyWon"}, {"incrementBy", "numberInfo"}},
                                  json{{"propertyToIncrement", "Wins"}, {"incrementBy", "1"}}})},
                    {"Nothing_Won",
                     json::array({json{{"propertyToIncrement", "Losses"}, {"incrementBy", "1"}}})}}}}},
        {"cpaEvents",
         json::array({json{{"property", "Total_Wins"},
                           {"type", "cpa"},
                           {"criteria", json::array({json{{"token", "first_win"}, {"threshold", 1.0}},
                                                     json{{"token", "ten_wins"}, {"threshold", 10.0}}})}}})},
        {"server",
         json{{"settingsFunction", "Korvane-GetSettings"},
              {"initCheckCountry", ""},
              {"geoCountry", "GB"},
              {"tokenWinsPerCard", 3},
              {"jackpotChance", 0.1},
              {"moneyWinsPerCard", 1},
              {"moneyWinMinCents", 1},
              {"moneyWinMaxCents", 25},
              {"eventsPerPlayerPerDay", 5000},
              // Function calls per second and the burst above that, for one player and for one
              // client address (many players may share one behind a carrier's NAT); a call over
              // either is answered 429. A player's day, even played by the autoplay at full speed,
              // stays far below. 0 calls per second takes the limit away.
              {"callLimits", json{{"perPlayer", json{{"callsPerSecond", 50}, {"burst", 600}}},
                                  {"perAddress", json{{"callsPerSecond", 2000}, {"burst", 20000}}}}},
              // What a token balance can be traded for, by name, at its cost in tokens.
              {"giftCards", json::array({json{{"cardName", "GiftCard5"}, {"coinCost", 5000}},
                                         json{{"cardName", "GiftCard10"}, {"coinCost", 9500}},
                                         json{{"cardName", "GiftCard25"}, {"coinCost", 22500}}})},
              // What a redeemed referral code pays the redeeming player, and the friend whose
              // code it was; and whether a guest's code may be redeemed.
              {"referralRewardTokens", 100000},
              {"guestCodesRedeemable", false},
              // The achievements: "progress" ones complete when the player's counter
              // ("cardsCompleted", "tokensWon", "spinsDone" or "adsWatched") reaches "amount",
              // "external_link" ones when claimed after following the link; the first
              // reward's "info" is the tokens paid.
              {"achievements",
               json::array(
                   {json{{"key", "first_card"},
                         {"title", "First card"},
                         {"description", "Finish your first card"},
                         {"groupName", "Getting started"},
                         {"counter", "cardsCompleted"},
                         {"condition",
                          json{{"eventKey", "card_completed"}, {"type", "progress"}, {"amount", 1}}},
                         {"rewards", json::array({json{{"type", "tokens"}, {"info", "500"}}})}},
                    json{{"key", "ten_cards"},
                         {"title", "Card collector"},
                         {"description", "Finish ten cards"},
                         {"groupName", "Getting started"},
                         {"counter", "cardsCompleted"},
                         {"condition",
                          json{{"eventKey", "card_completed"}, {"type", "progress"}, {"amount", 10}}},
                         {"rewards", json::array({json{{"type", "tokens"}, {"info", "2000"}}})}},
                    json{{"key", "token_hunter"},
                         {"title", "Token hunter"},
                         {"description", "Win 1,000 tokens"},
                         {"groupName", "Winnings"},
                         {"counter", "tokensWon"},
                         {"condition",
                          json{{"eventKey", "tokens_won"}, {"type", "progress"}, {"amount", 1000}}},
                         {"rewards", json::array({json{{"type", "tokens"}, {"info", "1000"}}})}},
                    json{{"key", "visit_page"},
                         {"title", "Say hello"},
                         {"description", "Visit the game's page"},
                         {"groupName", "Social"},
                         {"condition", json{{"eventKey", "link"},
                                            {"type", "external_link"},
                                            {"amount", 1},
                                            {"info", json{{"ios", "https://example.com/tarrowin"},
                                                          {"android", "https://example.com/tarrowin"}}}}},
                         {"rewards", json::array({json{{"type", "tokens"}, {"info", "250"}}})}}})},
              // The free-token screen's link tasks, paid once each.
              {"linkTasks", json::array({json{{"name", "Visit Our Page"}, {"rewardTokens", 250}}})},
              // The bingo chest promotion's calendars and what their doors hold.
              {"bingoChests", json{{"cycleDays", 9},
                                   {"unlimitedShare", 0.0},
                                   {"itemChance", 0.4},
                                   {"tokenChance", 0.3},
                                   {"moneyChance", 0.1},
                                   {"tokenAmounts", json::array({100, 250, 500})},
                                   {"moneyCents", json::array({5, 10, 25})},
                                   {"finalPrizeTokens", 5000},
                                   {"freeChestHours", 22}}}}},
    };
}

// A file just created is read back like one edited by hand, so the defaults go through the same
// parsing and checks. A file found to exist is not rewritten, even when its contents are refused.
platform::Result<ServerSettings> ServerSettings::LoadOrCreate(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        // A bare file name has no parent path, so there is no folder to make. The result is not
        // tested here: without the folder the write below fails and is reported.
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), error);
        }
        // The stream closes at the end of this block, which puts its text in the file before the
        // file is opened again for reading.
        std::ofstream out(file);
        out << Defaults().dump(2) << '\n';
        if (!out) {
            return platform::Error{fmt::format("cannot write the default settings to {}", file.string())};
        }
    }
    std::ifstream in(file);
    if (!in) {
        return platform::Error{fmt::format("cannot read the settings {}", file.string())};
    }
    // The last argument turns exceptions off: broken JSON, an empty file included, comes back as a
    // discarded value.
    const auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded()) {
        return platform::Error{fmt::format("the settings {} are not valid JSON", file.string())};
    }
    auto settings = FromJson(parsed);
    if (!settings) {
        return platform::Error{fmt::format("the settings {}: {}", file.string(), settings.error().message)};
    }
    return settings;
}

// Fills a local ServerSettings and returns it after the last check, so a caller never gets a
// half-read one. A file with several mistakes reports them one at a time, in the order of the
// checks. Rules between two fields apply to the merged values, so a file can be refused over a
// default it does not mention.
platform::Result<ServerSettings> ServerSettings::FromJson(const nlohmann::json& file) {
    if (!file.is_object()) {
        return platform::Error{"the settings must be a JSON object"};
    }
    nlohmann::json merged = Defaults();
    // Objects are merged key by key, arrays are replaced whole, and a null removes the key.
    // {"server": {"bingoChests": {"cycleDays": 5}}} changes the cycle and keeps the other chest
    // settings, while a "giftCards" list of one entry replaces all three defaults. A null for a
    // field read below leaves it missing, so the file is refused instead of falling back to the
    // default.
    merged.merge_patch(file);
    // A reference into merged, so the "server" entry has to stay in place until the last field has
    // been read from it. If the file removed it with a null, this lookup inserts a null entry,
    // which fails the object check.
    const nlohmann::json& own = merged["server"];
    if (!own.is_object()) {
        return platform::Error{"'server' must be an object"};
    }

    ServerSettings settings;
    // An empty string counts as text here. Just settingsFunction is tested for being empty
    // afterwards, so the two country fields may be left blank.
    auto text = [&](const char* field, std::string& target) -> platform::Status {
        const auto found = own.find(field);
        if (found == own.end() || !found->is_string()) {
            return platform::Error{fmt::format("'server.{}' must be text", field)};
        }
        target = found->get<std::string>();
        return {};
    };
    for (const auto& [field, target] : {std::pair{"settingsFunction", &settings.settingsFunction},
                                        std::pair{"initCheckCountry", &settings.initCheckCountry},
                                        std::pair{"geoCountry", &settings.geoCountry}}) {
        if (auto read = text(field, *target); !read) {
            return read.error();
        }
    }
    if (settings.settingsFunction.empty()) {
        return platform::Error{"'server.settingsFunction' must name the settings function"};
    }

    // One row of the table below: where to look, the allowed range and where the value goes. Each
    // row carries its own object because some numbers sit at the top level, in the client's
    // document, and others in the server's section.
    struct Number {
        const nlohmann::json& object;
        const char* field;
        int minimum;
        int maximum;
        int* target;
    };
    constexpr int kLarge = 1000000;
    // The file's names and the members differ in places: dailyRefreshAmounts fills cardsPerDeal,
    // and objectsAfterAdWatched fills extraCardsPerAd. A minimum of 0 lets a count be none, as for
    // moneyWinsPerCard, while a card needs at least one spin.
    for (const Number& number : {
             Number{merged, "spinsPerMachine", 1, 1000, &settings.spinsPerCard},
             Number{merged, "dailyRefreshAmounts", 1, 100, &settings.cardsPerDeal},
             Number{merged, "objectsAfterAdWatched", 1, 100, &settings.extraCardsPerAd},
             Number{merged, "amountOfAdRefreshes", 0, 1000, &settings.extraCardRefreshesPerDay},
             Number{own, "tokenWinsPerCard", 0, 1000, &settings.tokenWinsPerCard},
             Number{own, "moneyWinsPerCard", 0, 1000, &settings.moneyWinsPerCard},
             Number{own, "moneyWinMinCents", 1, kLarge, &settings.moneyWinMinCents},
             Number{own, "moneyWinMaxCents", 1, kLarge, &settings.moneyWinMaxCents},
             Number{own, "eventsPerPlayerPerDay", 1, kLarge, &settings.eventsPerPlayerPerDay},
         }) {
        auto value = ReadInt(number.object, number.field, number.minimum, number.maximum);
        if (!value) {
            return value.error();
        }
        *number.target = *value;
    }
    // Compared after the loop, since both numbers must have been read. A file that sets just
    // spinsPerMachine to 2 fails here, because the default of 3 token wins stays in force; equal
    // numbers pass.
    if (settings.tokenWinsPerCard > settings.spinsPerCard) {
        return platform::Error{fmt::format("'server.tokenWinsPerCard' ({}) is more than spinsPerMachine ({})",
                                           settings.tokenWinsPerCard, settings.spinsPerCard)};
    }
    // Equal bounds pass and leave a single amount. Raising just the minimum to 50 is refused, as
    // the default maximum is 25.
    if (settings.moneyWinMinCents > settings.moneyWinMaxCents) {
        return platform::Error{"'server.moneyWinMinCents' is more than 'server.moneyWinMaxCents'"};
    }
    const auto chance = own.find("jackpotChance");
    // Both ends are allowed, and 0 or 1 may be written with or without a decimal point, unlike the
    // numbers that go through ReadInt.
    if (chance == own.end() || !chance->is_number() || chance->get<double>() < 0 ||
        chance->get<double>() > 1) {
        return platform::Error{"'server.jackpotChance' must be a number from 0 to 1"};
    }
    settings.jackpotChance = chance->get<double>();

    // The same two numbers are read for one player and for one address. They are doubles, so half
    // a call per second can be set, and 0 passes. Defaults fill in what a file leaves out: with
    // {"perPlayer": {"burst": 100}} under callLimits, a player still has 50 calls per second.
    for (const auto& [who, target] :
         {std::pair{"perPlayer", &settings.playerCalls}, std::pair{"perAddress", &settings.addressCalls}}) {
        const auto limits = own.find("callLimits");
        // Stays null when callLimits or the group is missing or not an object. The first read
        // below then fails, so these mistakes end in the same message as a bad number.
        const nlohmann::json* limit = nullptr;
        // contains has to come before the index, because operator[] on a const object must not be
        // given a missing key.
        if (limits != own.end() && limits->is_object() && limits->contains(who) &&
            (*limits)[who].is_object()) {
            limit = &(*limits)[who];
        }
        const auto read = [&](const char* field, double& value) -> bool {
            if (!limit || !limit->contains(field) || !(*limit)[field].is_number() ||
                (*limit)[field].get<double>() < 0 || (*limit)[field].get<double>() > 1e9) {
                return false;
            }
            value = (*limit)[field].get<double>();
            return true;
        };
        if (!read("callsPerSecond", target->perSecond) || !read("burst", target->burst)) {
            return platform::Error{fmt::format(
                "'server.callLimits.{}' must be an object {{\"callsPerSecond\": N, \"burst\": N}} of numbers "
                "from 0 to 1000000000",
                who)};
        }
    }

    const auto& times = merged["refreshTimes"];
    if (!times.is_array() || times.empty()) {
        return platform::Error{"'refreshTimes' must list at least one time of day (\"0600\")"};
    }
    for (const auto& entry : times) {
        auto minutes = ParseRefreshTime(entry);
        if (!minutes) {
            return minutes.error();
        }
        // The first time has nothing to compare with, and back() on an empty vector is undefined.
        // The order is strict: "0600" and "1800" give 360 and 1080 and pass, while "0600" twice
        // compares 360 with 360 and fails.
        if (!settings.refreshMinutes.empty() && *minutes <= settings.refreshMinutes.back()) {
            return platform::Error{"'refreshTimes' must be in ascending order, as the client reads them"};
        }
        settings.refreshMinutes.push_back(*minutes);
    }

    const auto& currencies = merged["currencies"];
    if (!currencies.is_array() || currencies.empty()) {
        return platform::Error{"'currencies' must list at least one currency"};
    }
    for (const auto& currency : currencies) {
        const auto name = currency.is_object() ? currency.find("name") : currency.end();
        if (!currency.is_object() || name == currency.end() || !name->is_string() ||
            name->get<std::string>().empty()) {
            return platform::Error{
                "every currency needs a 'name' (its code, such as \"USD\") and a 'symbol'"};
        }
        // The server keeps just the names, in the order of the list; the full entries stay in
        // merged and go to the client.
        settings.currencyNames.push_back(name->get<std::string>());
    }

    const auto minimum = merged.find("minimumCashoutAmount");
    if (minimum == merged.end() || !minimum->is_number() || minimum->get<double>() <= 0 ||
        minimum->get<double>() > 1e6) {
        return platform::Error{"'minimumCashoutAmount' must be a number above 0 (money, in whole units)"};
    }
    // The file gives whole units and the server keeps cents, so the default of 10.0 becomes 1000.
    // Rounding is needed because many decimals have no exact double: 4.35 * 100 comes out just
    // below 435, and cutting off the fraction would give 434.
    settings.minimumCashoutCents = std::llround(minimum->get<double>() * 100);
    auto voucher = ReadInt(merged, "coinsPerVoucher", 1, 1000000000);
    if (!voucher) {
        return voucher.error();
    }
    settings.coinsPerVoucher = *voucher;
    const auto cards = own.find("giftCards");
    // An empty list is accepted and leaves nothing to trade for; a missing one is refused.
    if (cards == own.end() || !cards->is_array()) {
        return platform::Error{"'server.giftCards' must be a list of {\"cardName\", \"coinCost\"}"};
    }
    for (const auto& card : *cards) {
        // An entry that is not an object gets the end iterator without a lookup, and the test
        // below asks for the object first, so name is not dereferenced unless it was found.
        const auto name = card.is_object() ? card.find("cardName") : card.end();
        if (!card.is_object() || name == card.end() || !name->is_string() ||
            name->get<std::string>().empty()) {
            return platform::Error{"every entry of 'server.giftCards' needs a 'cardName'"};
        }
        // The cost starts at 1, so no card can be had for nothing. The card's name goes in front
        // of the message, which would otherwise not tell which entry is wrong.
        auto cost = ReadInt(card, "coinCost", 1, 1000000000);
        if (!cost) {
            return platform::Error{
                fmt::format("gift card '{}': {}", name->get<std::string>(), cost.error().message)};
        }
        settings.giftCards.push_back({name->get<std::string>(), *cost});
    }

    // 0 is allowed here, for codes that pay no tokens.
    auto referral = ReadInt(own, "referralRewardTokens", 0, 1000000000);
    if (!referral) {
        return referral.error();
    }
    settings.referralRewardTokens = *referral;
    const auto guestCodes = own.find("guestCodesRedeemable");
    // Takes a JSON true or false and nothing that merely resembles one, such as 1 or "true".
    if (guestCodes == own.end() || !guestCodes->is_boolean()) {
        return platform::Error{"'server.guestCodesRedeemable' must be true or false"};
    }
    settings.guestCodesRedeemable = guestCodes->get<bool>();
    const auto achievements = own.find("achievements");
    if (achievements == own.end() || !achievements->is_array()) {
        return platform::Error{"'server.achievements' must be a list"};
    }
    // Entries are kept as whole JSON objects, with just the key and the presence of a condition
    // checked. Code that reads the title, the counter, the rewards or the amount inside the
    // condition must expect them to be absent or of another type.
    for (const auto& entry : *achievements) {
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
            !entry.contains("condition") || !entry["condition"].is_object()) {
            return platform::Error{"every entry of 'server.achievements' needs a 'key' and a 'condition'"};
        }
        settings.achievements.push_back(entry);
    }
    const auto tasks = own.find("linkTasks");
    if (tasks == own.end() || !tasks->is_array()) {
        return platform::Error{"'server.linkTasks' must be a list of {\"name\", \"rewardTokens\"}"};
    }
    for (const auto& task : *tasks) {
        const auto name = task.is_object() ? task.find("name") : task.end();
        if (!task.is_object() || name == task.end() || !name->is_string() ||
            name->get<std::string>().empty()) {
            return platform::Error{"every entry of 'server.linkTasks' needs a 'name'"};
        }
        // Unlike a gift card's cost, a reward may be 0. The task's name is put in front of the
        // message for the same reason as there.
        auto reward = ReadInt(task, "rewardTokens", 0, 1000000000);
        if (!reward) {
            return platform::Error{
                fmt::format("link task '{}': {}", name->get<std::string>(), reward.error().message)};
        }
        settings.linkTasks.push_back({name->get<std::string>(), *reward});
    }

    const auto bingo = own.find("bingoChests");
    if (bingo == own.end() || !bingo->is_object()) {
        return platform::Error{"'server.bingoChests' must be an object"};
    }
    {
        // All three are read before the first is tested, because they share one message prefix;
        // with several mistakes, cycleDays is reported first. The hours go up to 24 * 366 = 8784,
        // as long as the longest cycle of 366 days.
        auto days = ReadInt(*bingo, "cycleDays", 1, 366);
        auto prize = ReadInt(*bingo, "finalPrizeTokens", 0, 1000000000);
        auto hours = ReadInt(*bingo, "freeChestHours", 0, 24 * 366);
        // The list holds pointers, so the results are tested in place instead of being copied into
        // it.
        for (const auto* read : {&days, &prize, &hours}) {
            if (!*read) {
                return platform::Error{"server.bingoChests: " + read->error().message};
            }
        }
        settings.bingo.cycleDays = *days;
        settings.bingo.finalPrizeTokens = *prize;
        settings.bingo.freeChestHours = *hours;
        // Sums the item, token and money chances, which may not exceed 1 together; the defaults
        // come to 0.4 + 0.3 + 0.1 = 0.8. A file that raises just itemChance to 0.7 is refused,
        // since the sum becomes 1.1.
        double total = 0;
        for (const auto& [field, target] : {std::pair{"unlimitedShare", &settings.bingo.unlimitedShare},
                                            std::pair{"itemChance", &settings.bingo.itemChance},
                                            std::pair{"tokenChance", &settings.bingo.tokenChance},
                                            std::pair{"moneyChance", &settings.bingo.moneyChance}}) {
            const auto found = bingo->find(field);
            if (found == bingo->end() || !found->is_number() || found->get<double>() < 0 ||
                found->get<double>() > 1) {
                return platform::Error{
                    fmt::format("'server.bingoChests.{}' must be a number from 0 to 1", field)};
            }
            *target = found->get<double>();
            // unlimitedShare has the same range but is no part of the sum. The string_view is
            // needed because field is a plain char pointer, and == on it would compare addresses
            // instead of text.
            total += std::string_view(field) == "unlimitedShare" ? 0 : *target;
        }
        if (total > 1) {
            return platform::Error{"'server.bingoChests' chances add up to more than 1"};
        }
        for (const auto& [field, target] : {std::pair{"tokenAmounts", &settings.bingo.tokenAmounts},
                                            std::pair{"moneyCents", &settings.bingo.moneyCents}}) {
            const auto found = bingo->find(field);
            // An empty list is refused along with a missing one, so both lists hold at least one
            // amount once loaded.
            if (found == bingo->end() || !found->is_array() || found->empty()) {
                return platform::Error{
                    fmt::format("'server.bingoChests.{}' must list whole numbers above 0", field)};
            }
            // Whatever the member held before is dropped, so that it ends up with the merged
            // list's amounts alone.
            target->clear();
            for (const auto& amount : *found) {
                // The type is tested before the value is read, so text or a fraction is refused
                // with the same message as 0 or a negative amount. There is no upper bound here,
                // and the amounts stay 64 bits wide.
                if (!amount.is_number_integer() || amount.get<int64_t>() <= 0) {
                    return platform::Error{
                        fmt::format("'server.bingoChests.{}' must list whole numbers above 0", field)};
                }
                target->push_back(amount.get<int64_t>());
            }
        }
    }

    // Cutting the section out keeps the server's own values, such as the jackpot chance and the
    // call limits, from the client's document. From here on own refers to a removed entry and must
    // not be used. Top-level fields that nothing above reads stay in the document as the file gave
    // them.
    merged.erase("server");
    settings.client_ = std::move(merged);
    return settings;
}

}  // namespace server
