/*
 * Times JSON writing and reading on one fixed record, so the results can be compared with each
 * other. MakeRecord fills that record before each timed loop starts, which keeps building it out
 * of the figures. The write benchmarks pass it to WriteCompact or WriteGeneral; the read
 * benchmarks first turn it into text with WriteGeneral, then read it back either from that text or
 * from a document parsed beforehand. The last benchmark writes a whole vector of copies in one
 * call.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/json/Json.h"

namespace {

// Shaped like the game's larger answers: a few dozen members of every kind, a nested record and a
// short list of records.
struct Outcome {
    float amount = 0;
    bool isClaimed = false;
    int32_t winType = 0;
    TARROWIN_JSON_FIELDS(Outcome, amount, isClaimed, winType)
};

struct Device {
    std::string model;
    std::string os;
    std::optional<std::string> idfa;
    TARROWIN_JSON_FIELDS(Device, model, os, idfa)
};

struct TypicalRecord {
    std::string UID;
    std::optional<std::string> DBID;
    std::string gameName;
    std::string sessionID;
    std::string version;
    std::string country;
    std::string location;
    std::string eventDescription;
    std::string eventDescription2;
    std::optional<std::string> eventDescription3;
    float numberInfo = 0;
    float numberInfo2 = 0;
    float money = 0;
    float minimumCashoutAmount = 0;
    double sessionLength = 0;
    int32_t coins = 0;
    int32_t spinsDone = 0;
    int32_t adsStarted = 0;
    int32_t adsWatched = 0;
    int32_t refreshesRemaining = 0;
    int32_t coinsPerVoucher = 0;
    int64_t creationTimestamp = 0;
    bool rated = false;
    bool batchEvents = false;
    bool showInviteFriendAchievement = false;
    std::vector<std::string> refreshTimes;
    std::vector<std::string> immediateSendEvents;
    Device device;
    std::vector<Outcome> outcomes;
    // The macro sees just the names passed to it, so a member added above has to be added here as
    // well.
    TARROWIN_JSON_FIELDS(TypicalRecord, UID, DBID, gameName, sessionID, version, country, location,
                         eventDescription, eventDescription2, eventDescription3, numberInfo, numberInfo2,
                         money, minimumCashoutAmount, sessionLength, coins, spinsDone, adsStarted, adsWatched,
                         refreshesRemaining, coinsPerVoucher, creationTimestamp, rated, batchEvents,
                         showInviteFriendAchievement, refreshTimes, immediateSendEvents, device, outcomes)
};

// DBID, eventDescription3 and the device's idfa stay empty, so the timings cover optionals without
// a value. Giving them values would change the work in every benchmark here.
TypicalRecord MakeRecord() {
    TypicalRecord record;
    record.UID = "G-6f1c2d9e-3b7a-4c55-9e1f-0a2b3c4d5e6f";
    record.gameName = "tarrowin";
    record.sessionID = "0d9c8b7a-6f5e-4d3c-2b1a-0f9e8d7c6b5a";
    record.version = "1.4.2";
    record.country = "GB";
    record.location = "Lobby";
    record.eventDescription = "Tokens_Won";
    record.eventDescription2 = "Gold Rush";
    record.numberInfo = 250;
    record.numberInfo2 = 12875.5f;
    record.money = 3.75f;
    // 10.1 has no exact binary form, unlike 3.75 or 12875.5, so the floats cover both cases.
    record.minimumCashoutAmount = 10.1f;
    record.sessionLength = 1234.567;
    record.coins = 12875;
    record.spinsDone = 4821;
    record.adsStarted = 37;
    record.adsWatched = 35;
    record.refreshesRemaining = 2;
    record.coinsPerVoucher = 100000;
    // Needs the 64-bit member: the value is far above the int32_t maximum of 2147483647.
    record.creationTimestamp = 1709647629000;
    record.batchEvents = true;
    record.refreshTimes = {"09:00", "15:00", "21:00"};
    record.immediateSendEvents = {"App_Initialised", "Session_End", "Money_Cash_Out_Request"};
    // Filled by position: model, os, idfa. The first two are both strings, so swapping their
    // declarations would still compile and silently swap the values.
    record.device = {"Pixel 7", "Android OS 14 / API-34", std::nullopt};
    // Each entry is amount, isClaimed, winType: {0.25f, false, 2} is an unclaimed 0.25 with
    // winType 2.
    record.outcomes = {{0, true, 0}, {250, true, 1}, {0.25f, false, 2}, {0, false, 0}, {5000, false, 3}};
    return record;
}

void WriteCompactRecord(benchmark::State& state) {
    const TypicalRecord record = MakeRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::json::WriteCompact(record));
    }
}
BENCHMARK(WriteCompactRecord);

void WriteGeneralRecord(benchmark::State& state) {
    const TypicalRecord record = MakeRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::json::WriteGeneral(record));
    }
}
BENCHMARK(WriteGeneralRecord);

// Parsing included: that is how answers arrive.
void ReadRecordFromText(benchmark::State& state) {
    const std::string text = platform::json::WriteGeneral(MakeRecord());
    for (auto _ : state) {
        // A new record is built and destroyed on each pass, so its allocations are part of the
        // time.
        auto record = platform::json::Read<TypicalRecord>(text);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ReadRecordFromText);

void ReadRecordFromDocument(benchmark::State& state) {
    // Parsed once, ahead of the loop; the gap to ReadRecordFromText therefore shows roughly what
    // parsing costs.
    const nlohmann::json document = nlohmann::json::parse(platform::json::WriteGeneral(MakeRecord()));
    for (auto _ : state) {
        auto record = platform::json::ReadDocument<TypicalRecord>(document);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ReadRecordFromDocument);

// The stored analytics batch is rewritten whole on every recorded event.
void WriteBatchOfRecords(benchmark::State& state) {
    const std::vector<TypicalRecord> batch(static_cast<size_t>(state.range(0)), MakeRecord());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::json::WriteGeneral(batch));
    }
}
// The argument becomes state.range(0), the number of copies. A reported time covers all 50
// records; divide by 50 to compare with WriteGeneralRecord.
BENCHMARK(WriteBatchOfRecords)->Arg(50);

}  // namespace
