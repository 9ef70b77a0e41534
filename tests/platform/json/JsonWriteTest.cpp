/*
 * Checks the exact text that the compact and the general JSON writer produce, character by
 * character, key order included. A test fills a table of cases, each a lambda that writes one
 * value plus the text expected from it, and a shared helper runs the table in order. Records cover
 * structure and absent values; lists of bare texts and numbers cover escaping, UTF-8 repair and
 * number formatting. No state passes from one case to the next.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "platform/json/JsonRecords.h"

namespace platform::json_test {
namespace {

using json::WriteCompact;
using json::WriteGeneral;

// The writer call sits in a lambda without arguments, so rows that write quite different types fit
// in one table, and nothing is written until the row is run.
struct WriteCase {
    const char* description;
    std::function<std::string()> write;
    const char* expected;
};

void ExpectAll(const std::vector<WriteCase>& cases) {
    for (const WriteCase& writeCase : cases) {
        // EXPECT rather than ASSERT lets the rest of the table run after a mismatch. The
        // std::string on the left makes this a comparison of contents, not of pointers.
        EXPECT_EQ(writeCase.write(), writeCase.expected) << writeCase.description;
    }
}

Slot GoldSlot() {
    return Slot{
        .machineName = "Gold", .isComplete = false, .outcomes = {{2.5f, true, 1}}, .fileName = "gold"};
}

Settings FilledSettings() {
    Settings settings;
    settings.refreshTimes = {"09:00", "21:00"};
    settings.thresholds = {0.5f, 10.0f};
    settings.trackedStats = {{"Tokens_Won", {{"tokens", "numberInfo"}}}};
    settings.fallbackCurrency = std::make_shared<Currency>(Currency{"EUR", "€"});
    return settings;
}

TEST(JsonWrite, RecordsInBothForms) {
    // The leaves differ from their defaults, and 1709647629000 needs more than 32 bits. The same
    // 0.1 is given as float and as double because both must come out as 0.1, although the float
    // widened to double would read 0.10000000149011612.
    const Scalars scalars{true, -7, 1709647629000, 200, 0.1f, 0.1, "hi", PrizeType::tokens};
    User filled{.coins = 120, .money = 1.25f, .currency = "EUR", .state = SlotsState{3, {{GoldSlot()}}}};
    ExpectAll({
        // Without absent values the two writers agree; enums are their numbers.
        {"leaves, compact", [&] { return WriteCompact(scalars); },
         R"({"flag":true,"count":-7,"timestamp":1709647629000,"level":200,"ratio":0.1,"precise":0.1,"text":"hi","prize":1})"},
        {"leaves, general", [&] { return WriteGeneral(scalars); },
         R"({"flag":true,"count":-7,"timestamp":1709647629000,"level":200,"ratio":0.1,"precise":0.1,"text":"hi","prize":1})"},
        // Absent values: defaults in the compact form, null in the general one.
        {"unset text, record and list, compact", [] { return WriteCompact(User{}); },
         R"({"coins":0,"money":0.0,"currency":"","state":{"refreshesRemaining":0,"machines":[]}})"},
        {"unset text and record, general", [] { return WriteGeneral(User{}); },
         R"({"coins":0,"money":0.0,"currency":null,"state":null})"},
        {"unset list inside a set record, general",
         [] {
             // The state is present but its machines are not, so the null moves one level down
             // compared with the row above, where the whole state is null.
             return WriteGeneral(User{0, 0, {}, SlotsState{}});
         },
         R"({"coins":0,"money":0.0,"currency":null,"state":{"refreshesRemaining":0,"machines":null}})"},
        // Nested records and lists; properties only in the general form, after the fields.
        {"nested, compact", [&] { return WriteCompact(filled); },
         R"({"coins":120,"money":1.25,"currency":"EUR","state":{"refreshesRemaining":3,"machines":[)"
         R"({"machineName":"Gold","isComplete":false,"outcomes":[{"amount":2.5,"isClaimed":true,"winType":1}],"fileName":"gold"}]}})"},
        {"nested, general", [&] { return WriteGeneral(filled); },
         R"({"coins":120,"money":1.25,"currency":"EUR","state":{"refreshesRemaining":3,"machines":[)"
         R"({"machineName":"Gold","isComplete":false,"outcomes":[{"amount":2.5,"isClaimed":true,"winType":1}],"fileName":"gold",)"
         R"("slotMainPath":"crd_gold","slotLogoImage":"logo_gold"}]}})"},
        // Lists of texts and numbers, a map of lists, member defaults, a shared record.
        {"default settings, compact", [] { return WriteCompact(Settings{}); },
         R"({"coinsPerVoucher":500,"refreshTimes":[],"thresholds":[],"trackedStats":{},)"
         R"("currency":{"name":"USD","symbol":"$"},"fallbackCurrency":{"name":"USD","symbol":"$"}})"},
        {"default settings, general", [] { return WriteGeneral(Settings{}); },
         R"({"coinsPerVoucher":500,"refreshTimes":[],"thresholds":[],"trackedStats":{},)"
         R"("currency":{"name":"USD","symbol":"$"},"fallbackCurrency":null})"},
        {"filled settings", [] { return WriteGeneral(FilledSettings()); },
         R"({"coinsPerVoucher":500,"refreshTimes":["09:00","21:00"],"thresholds":[0.5,10.0],)"
         R"("trackedStats":{"Tokens_Won":[{"propertyToIncrement":"tokens","incrementBy":"numberInfo"}]},)"
         R"("currency":{"name":"USD","symbol":"$"},"fallbackCurrency":{"name":"EUR","symbol":"€"}})"},
        // Top-level lists (a stored batch of events is one) and a record without fields.
        {"list of records",
         [] {
             return WriteGeneral(std::vector<Spins>{{1, false, 0}, {0.5f, true, 3}});
         },
         R"([{"amount":1.0,"isClaimed":false,"winType":0},{"amount":0.5,"isClaimed":true,"winType":3}])"},
        {"empty list", [] { return WriteCompact(std::vector<Spins>{}); }, "[]"},
        {"list of booleans",
         [] {
             // std::vector<bool> hands out proxy objects instead of bool references, so its
             // elements need not take the same path through a template as other list elements.
             return WriteCompact(std::vector<bool>{true, false});
         },
         "[true,false]"},
        {"record without fields", [] { return WriteCompact(Empty{}); }, "{}"},
        {"absent top-level value, general", [] { return WriteGeneral(std::optional<Spins>{}); }, "null"},
    });
}

TEST(JsonWrite, TextsAreEscapedAndAlwaysValidUtf8) {
    ExpectAll({
        {"quotes, backslash and control characters",
         [] { return WriteCompact(std::vector<std::string>{"say \"hi\"\\\n\r\t\b\f\x01\x1f"}); },
         R"(["say \"hi\"\\\n\r\t\b\f\u0001\u001f"])"},
        {"UTF-8 passes through", [] { return WriteCompact(std::vector<std::string>{"Zoë ☃ 😀"}); },
         R"(["Zoë ☃ 😀"])"},
        {"stray, truncated, overlong and surrogate bytes become U+FFFD",
         [] {
             // The literal is split because a C++ hex escape swallows each hex digit that follows,
             // so \xFFb would be one escape. A bad byte gives one replacement character: 1 for FF,
             // 2 for C0 AF, 3 for ED A0 80 and 2 for the cut-off E2 98.
             return WriteCompact(
                 std::vector<std::string>{"a\xFF"
                                          "b\xC0\xAF"
                                          "c\xED\xA0\x80"
                                          "d\xE2\x98"});
         },
         "[\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"map keys are escaped too",
         [] {
             return WriteCompact(std::map<std::string, int32_t>{{"a\"b", 1}});
         },
         R"({"a\"b":1})"},
    });
    // Whatever bytes a text held, the result parses again.
    const std::string written =
        WriteCompact(std::vector<std::string>{"\xC3\x28\xA0\xA1\xF0\x28\x8C\xBC\xF8"});
    // With exceptions switched off, parse returns a discarded value for bad input, so a failure
    // shows up here together with the written text instead of as a throw.
    EXPECT_FALSE(nlohmann::json::parse(written, nullptr, false).is_discarded()) << written;
}

TEST(JsonWrite, NumbersTakeTheirShortestExactText) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    ExpectAll({
        // Floats: shortest text that reads back to the same float; whole values keep ".0".
        {"floats",
         [] {
             // Too few digits would read back as another float, too many would not be the
             // shortest: 1/3 needs 0.33333334, while the smallest denormal is already pinned down
             // by 1e-45.
             return WriteCompact(std::vector<float>{0.1f, 1.0f, -0.0f, 2.5f, 1.0f / 3.0f, 16777216.0f, 1e20f,
                                                    std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::denorm_min(), 0.00001f});
         },
         "[0.1,1.0,-0.0,2.5,0.33333334,16777216.0,1e+20,3.4028235e+38,1e-45,1e-05]"},
        {"doubles",
         [] {
             // 2300 * 0.001 is not the double nearest to 2.3 but its neighbour, so the long text
             // is right and 2.3 would lose the difference.
             return WriteCompact(std::vector<double>{0.1, 2300 * 0.001, 1e300, 5.0});
         },
         "[0.1,2.3000000000000003,1e+300,5.0]"},
        // JSON has no numbers for these.
        {"non-finite",
         [] {
             return WriteGeneral(
                 std::vector<float>{std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity});
         },
         R"(["NaN","Infinity","-Infinity"])"},
        {"integer limits",
         [] {
             // Going through a double would round 9223372036854775807 up to 9223372036854775808.
             // The unsigned maximum does not fit int64_t and so gets a list of its own, joined to
             // the first as plain text.
             return WriteCompact(std::vector<int64_t>{std::numeric_limits<int64_t>::min(),
                                                      std::numeric_limits<int64_t>::max()}) +
                    WriteCompact(std::vector<uint64_t>{std::numeric_limits<uint64_t>::max()});
         },
         "[-9223372036854775808,9223372036854775807][18446744073709551615]"},
    });
}

}  // namespace
}  // namespace platform::json_test
