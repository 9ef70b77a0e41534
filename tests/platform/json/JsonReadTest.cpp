/*
 * Checks the JSON reader on sample records: which values come out, what missing and null members
 * turn into, and how failures are worded. Read takes text, ReadDocument a document already parsed,
 * and both give a Result that holds either the record or an error message. The wording keeps two
 * kinds of failure apart: malformed text gives a position in the text, while a value of the wrong
 * type or range gives the path of the member. The last tests send written records and numbers back
 * through the reader, so they depend on the writer too.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "platform/json/JsonRecords.h"

namespace platform::json_test {
namespace {

using json::Read;

// Reads text that is expected to be valid. A failure is reported with EXPECT, which does not stop
// the test, and a default T is returned so that the caller can use the result in an expression; T
// must therefore be default-constructible. A failed read can thus bring a second, less telling
// failure from the comparison that follows.
template <typename T>
T ReadOrFail(std::string_view text) {
    Result<T> result = Read<T>(text);
    EXPECT_TRUE(result.ok()) << text << "\n" << (result.ok() ? "" : result.error().message);
    return result.ok() ? std::move(result).value() : T{};
}

TEST(JsonRead, RecordsFromText) {
    // Every kind of member, nested records and lists, and members the record does not know.
    const User user = ReadOrFail<User>(R"({
        "coins": 120, "money": 1.25, "currency": "EUR", "rated": true, "extra": {"deep": [1, 2]},
        "state": {"refreshesRemaining": 3, "creationTimestamp": 1709647629000, "machines": [
            {"machineName": "Gold", "isComplete": false, "fileName": "gold",
             "outcomes": [{"amount": 2.5, "isClaimed": true, "winType": 1}, {"amount": 0, "winType": 3}]},
            {"machineName": "Ruby", "outcomes": []}]}})");
    const User expected{.coins = 120,
                        .money = 1.25f,
                        .currency = "EUR",
                        .state = SlotsState{3,
                                            {{Slot{"Gold", false, {{2.5f, true, 1}, {0, false, 3}}, "gold"},
                                              Slot{"Ruby", false, {}, ""}}}}};
    EXPECT_EQ(user, expected);

    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a timestamp must not pass
    // through a double on its way in. ratio and precise get the same text but are compared as
    // float and double.
    const Scalars scalars = ReadOrFail<Scalars>(
        R"({"flag":true,"count":-7,"timestamp":9007199254740993,"level":255,"ratio":0.1,"precise":0.1,"text":"Zo\u00eb \"\u2603\"","prize":1})");
    EXPECT_EQ(scalars, (Scalars{true, -7, 9007199254740993, 255, 0.1f, 0.1, "Zoë \"☃\"", PrizeType::tokens}));

    const Settings settings = ReadOrFail<Settings>(
        R"({"refreshTimes":["09:00","21:00"],"thresholds":[0.5,10],)"
        R"("trackedStats":{"Tokens_Won":[{"propertyToIncrement":"tokens","incrementBy":"numberInfo"}],"Empty":[]},)"
        R"("currency":{"name":"GBP"},"fallbackCurrency":{"symbol":"€"}})");
    // Not given in the text, so this is the member's default.
    EXPECT_EQ(settings.coinsPerVoucher, 500);
    EXPECT_EQ(settings.refreshTimes, (std::vector<std::string>{"09:00", "21:00"}));
    EXPECT_EQ(settings.thresholds, (std::vector<float>{0.5f, 10.0f}));
    EXPECT_EQ(settings.trackedStats, (std::map<std::string, std::vector<Increment>>{
                                         {"Tokens_Won", {{"tokens", "numberInfo"}}}, {"Empty", {}}}));
    // Missing members of nested records keep their own defaults.
    EXPECT_EQ(settings.currency, (Currency{"GBP", "$"}));
    ASSERT_NE(settings.fallbackCurrency, nullptr);
    EXPECT_EQ(*settings.fallbackCurrency, (Currency{"USD", "€"}));

    // A stored batch is a top-level list of records.
    EXPECT_EQ(ReadOrFail<std::vector<Spins>>(R"([{"amount":1},{"winType":2}])"),
              (std::vector<Spins>{{1, false, 0}, {0, false, 2}}));
}

TEST(JsonRead, MissingMembersKeepDefaultsAndNullEmpties) {
    // Nothing given: every member keeps its default, absent values stay absent.
    EXPECT_EQ(ReadOrFail<User>("{}"), User{});
    EXPECT_EQ(ReadOrFail<Settings>("{}"), Settings{});
    EXPECT_EQ(ReadOrFail<User>(R"({"state":{}})").state, SlotsState{});
    // Null resets optionals and empties texts, lists, maps and records (defaults of the type, not of the
    // member).
    EXPECT_EQ(ReadOrFail<User>(R"({"currency":null,"state":null})"), User{});
    EXPECT_EQ(ReadOrFail<Slot>(R"({"machineName":null,"outcomes":null})"), Slot{});
    const Settings nulls = ReadOrFail<Settings>(
        R"({"refreshTimes":null,"trackedStats":null,"currency":null,"fallbackCurrency":null})");
    EXPECT_EQ(nulls.currency, (Currency{"USD", "$"}));
    EXPECT_TRUE(nulls.refreshTimes.empty());
    EXPECT_EQ(nulls.fallbackCurrency, nullptr);
    // Integral numbers in any spelling fit integer members.
    EXPECT_EQ(ReadOrFail<Scalars>(R"({"count":5.0,"timestamp":1e3,"level":-0.0})"),
              (Scalars{false, 5, 1000, 0, 0, 0, "", PrizeType::money}));
    // The writer's texts for non-finite numbers read back.
    const auto nonFinite = ReadOrFail<std::vector<float>>(R"(["NaN","Infinity","-Infinity"])");
    // The size must hold before the elements are indexed. NaN needs isnan because it does not
    // equal itself.
    ASSERT_EQ(nonFinite.size(), 3u);
    EXPECT_TRUE(std::isnan(nonFinite[0]));
    EXPECT_EQ(nonFinite[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(nonFinite[2], -std::numeric_limits<float>::infinity());
}

// Messages are compared whole, so the form of the path is fixed as well: a dot before a nested
// member or map key, an index in brackets for a list entry, and "the top level" when the path is
// empty.
TEST(JsonRead, WrongTypesNameTheMemberAndTheExpectedType) {
    struct FailureCase {
        const char* text;
        const char* message;
    };
    // coins is tried just past both ends of the 32-bit range: 2147483648 is one above the largest
    // value and -2147483649 one below the smallest. Null is refused for a number although it
    // empties texts and records, and 1e39 is a valid double above the largest float, about 3.4e38.
    const FailureCase userCases[] = {
        // Deep paths, through lists.
        {R"({"state":{"machines":[{},{"outcomes":[{"winType":"x"}]}]}})",
         "JSON read failed at state.machines[1].outcomes[0].winType: expected a 32-bit integer, found a "
         "string"},
        {R"({"state":{"machines":[{"isComplete":1}]}})",
         "JSON read failed at state.machines[0].isComplete: expected a boolean, found a number"},
        {R"({"state":{"machines":{"machineName":"Gold"}}})",
         "JSON read failed at state.machines: expected an array, found an object"},
        {R"({"state":[]})", "JSON read failed at state: expected an object, found an array"},
        {R"({"currency":5})", "JSON read failed at currency: expected a string, found a number"},
        {R"({"money":"1.5"})", "JSON read failed at money: expected a number, found a string"},
        {R"({"coins":null})", "JSON read failed at coins: expected a 32-bit integer, found null"},
        // Numbers that do not fit.
        {R"({"coins":1.5})", "JSON read failed at coins: expected a 32-bit integer, found 1.5"},
        {R"({"coins":2147483648})",
         "JSON read failed at coins: 2147483648 is out of range for a 32-bit integer"},
        {R"({"coins":-2147483649})",
         "JSON read failed at coins: -2147483649 is out of range for a 32-bit integer"},
        {R"({"money":1e39})", "JSON read failed at money: 1e+39 is out of range for a float"},
        // The document itself.
        {R"([{"coins":1}])", "JSON read failed at the top level: expected an object, found an array"},
        {"null", "JSON read failed at the top level: expected an object, found null"},
    };
    for (const FailureCase& failure : userCases) {
        Result<User> result = Read<User>(failure.text);
        ASSERT_FALSE(result.ok()) << failure.text;
        EXPECT_EQ(result.error().message, failure.message) << failure.text;
    }
    // The limits of the other widths: 255 for level, and 2^63 - 1 for timestamp, which
    // 9223372036854775808 passes by one. "Inf" is refused as a plain string, where the writer's
    // spelling "Infinity" is read as a number.
    const FailureCase otherCases[] = {
        {R"({"level":256})", "JSON read failed at level: 256 is out of range for an unsigned 8-bit integer"},
        {R"({"level":-1})", "JSON read failed at level: -1 is out of range for an unsigned 8-bit integer"},
        {R"({"timestamp":9223372036854775808})",
         "JSON read failed at timestamp: 9223372036854775808 is out of range for a 64-bit integer"},
        {R"({"timestamp":1e19})",
         "JSON read failed at timestamp: 1e+19 is out of range for a 64-bit integer"},
        {R"({"prize":"tokens"})", "JSON read failed at prize: expected a 32-bit integer, found a string"},
        {R"({"ratio":"Inf"})", "JSON read failed at ratio: expected a number, found a string"},
    };
    for (const FailureCase& failure : otherCases) {
        Result<Scalars> result = Read<Scalars>(failure.text);
        ASSERT_FALSE(result.ok()) << failure.text;
        EXPECT_EQ(result.error().message, failure.message) << failure.text;
    }
    Result<Settings> mapFailure = Read<Settings>(R"({"trackedStats":{"Tokens_Won":[{"incrementBy":3}]}})");
    ASSERT_FALSE(mapFailure.ok());
    EXPECT_EQ(
        mapFailure.error().message,
        "JSON read failed at trackedStats.Tokens_Won[0].incrementBy: expected a string, found a number");
}

TEST(JsonRead, MalformedTextIsAFailureWithItsPosition) {
    // These failures have a colon right after "failed", where failures in a member have "at" and
    // the path. The last text opens 100000 arrays, which must end in an error and not exhaust the
    // stack.
    const std::vector<std::string> texts = {
        "", "   ", "{", R"({"coins":})", R"({"coins":1,})", "[1,]", "{} x", "{'coins':1}",
        // Not UTF-8, a number no double holds, nesting far deeper than any record.
        "{\"currency\":\"\xFF\"}", "{\"coins\":1e999}", std::string(100000, '[')};
    for (const std::string& text : texts) {
        Result<User> result = Read<User>(text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_TRUE(result.error().message.starts_with("JSON read failed: ")) << result.error().message;
    }
    Result<User> result = Read<User>(R"({"coins":})");
    ASSERT_FALSE(result.ok());
    // In {"coins":} the closing brace stands where a value should be, and it is the tenth
    // character.
    EXPECT_NE(result.error().message.find("line 1, column 10"), std::string::npos) << result.error().message;
}

TEST(JsonRead, ParsedDocumentsReadLikeText) {
    // nlohmann::json turns a braced list of pairs that start with a string into an object. The
    // extra layer of braces round the machineName pair is what makes machines an array holding one
    // object.
    const nlohmann::json document = {{"coins", 7}, {"state", {{"machines", {{{"machineName", "Gold"}}}}}}};
    Result<User> user = json::ReadDocument<User>(document);
    ASSERT_TRUE(user.ok()) << user.error().message;
    EXPECT_EQ(user->coins, 7);
    // Both can be absent, so they are checked before being dereferenced.
    ASSERT_TRUE(user->state && user->state->machines);
    EXPECT_EQ(user->state->machines->at(0).machineName, "Gold");
    // A document built in code can hold numbers that no text holds.
    Result<Scalars> notANumber = json::ReadDocument<Scalars>({{"count", std::nan("")}});
    ASSERT_FALSE(notANumber.ok());
    EXPECT_EQ(notANumber.error().message,
              "JSON read failed at count: expected a 32-bit integer, found a non-finite number");
}

TEST(JsonRead, WrittenRecordsReadBackUnchanged) {
    User user{
        .coins = 120, .money = 0.1f, .currency = "", .state = SlotsState{1, {{Slot{"Gold", true, {}, "g"}}}}};
    EXPECT_EQ(ReadOrFail<User>(json::WriteGeneral(user)), user);
    EXPECT_EQ(ReadOrFail<User>(json::WriteCompact(user)), user);
    // The compact form has no absent values: they read back as present defaults.
    EXPECT_EQ(ReadOrFail<User>(json::WriteGeneral(User{})), User{});
    // An empty User therefore does not survive the compact form: coins and money stay 0, but state
    // comes back as a record that is present.
    EXPECT_EQ(ReadOrFail<User>(json::WriteCompact(User{})), (User{0, 0, "", SlotsState{0, {{}}}}));
}

// Every float written reads back as the same bits. The sweep visits floats of every exponent; the
// fixed values include one whose shortest text parses onto a float midpoint as a double.
TEST(JsonRead, FloatsRoundTripBitForBit) {
    // 16777217 is 2^24 + 1, which a float cannot hold: that literal is already 16777216 before it
    // is written.
    std::vector<float> values = {7.038531e-26f,
                                 -7.038531e-26f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 0.1f,
                                 16777217.0f};
    // Stops below 0x7F800000, the bit pattern of infinity, so the swept values are finite. The
    // step is 16383 and an exponent covers 2^23 patterns, so each gets about 512 samples; being
    // odd, the step also varies the lowest bits. With both signs that makes about 261,000 values.
    for (uint32_t bits = 0; bits < 0x7F800000u; bits += 0x3FFFu) {
        values.push_back(std::bit_cast<float>(bits));
        values.push_back(-std::bit_cast<float>(bits));
    }
    const auto read = ReadOrFail<std::vector<float>>(json::WriteCompact(values));
    ASSERT_EQ(read.size(), values.size());
    for (size_t index = 0; index < values.size(); ++index) {
        // Bits are compared because == would take -0.0, which the first pass of the sweep adds,
        // for 0.0. ASSERT stops at the first mismatch rather than report thousands.
        ASSERT_EQ(std::bit_cast<uint32_t>(read[index]), std::bit_cast<uint32_t>(values[index]))
            << values[index] << " read back as " << read[index];
    }
    std::vector<double> doubles = {0.1, 2300 * 0.001, std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::max(), 1.0 / 3.0};
    // Plain equality is enough here, as the list holds no zero or NaN.
    EXPECT_EQ(ReadOrFail<std::vector<double>>(json::WriteCompact(doubles)), doubles);
}

}  // namespace
}  // namespace platform::json_test
