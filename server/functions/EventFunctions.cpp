/*
 * Stores the events a client sends and adds them to lifetime totals for each player. A single
 * event and a batch take the same path: each event is first turned into size-checked text, then
 * StoreOnce gets the events with a parallel list of those texts. It answers a known send at once;
 * otherwise it checks the daily bound, stores the events, updates the stats and remembers the send
 * id, in that order. The size and bound checks precede the first write, so a call they refuse
 * stores none of its events.
 */
#include "server/functions/EventFunctions.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "server/LogMask.h"
#include "server/functions/FunctionFailure.h"
#include "server/storage/StatsStore.h"

namespace server {
namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr size_t kMaxSendIdLength = 128;

// A missing field and one that is not text both read as empty, so an event without a usable UID is
// stored and counted under the empty id.
std::string TextOr(const nlohmann::json& event, const char* field) {
    const auto found = event.find(field);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The id the client gave this send, if it gave one.
std::optional<std::string> SendId(const CallContext& call) {
    if (!call.clientContext || !call.clientContext->is_object()) {
        return std::nullopt;
    }
    const auto custom = call.clientContext->find("custom");
    if (custom == call.clientContext->end() || !custom->is_object() || !custom->contains("sendId")) {
        return std::nullopt;
    }
    const auto& id = (*custom)["sendId"];
    // A send id that is present but unusable, null included, is refused and not ignored: ignoring
    // it would leave the client believing that a repeat is harmless while the events were stored
    // twice. The length is measured in bytes.
    if (!id.is_string() || id.get_ref<const std::string&>().empty() ||
        id.get_ref<const std::string&>().size() > kMaxSendIdLength) {
        throw FunctionFailure(error_type::kInvalidPayload,
                              fmt::format("the client context's custom.sendId must be text of 1 to {} "
                                          "characters, not {}",
                                          kMaxSendIdLength, Payload::Describe(id)));
    }
    return id.get<std::string>();
}

// Only sends from the last kSendMemoryDays count as known. Remember passes the same cutoff, and
// the two must stay in step.
bool AlreadyStored(CallContext& call, const std::string& player, const std::string& sendId) {
    return call.events.SendStored(player, sendId, call.nowMs - kSendMemoryDays * kDayMs);
}

void Remember(CallContext& call, const std::string& player, const std::string& sendId) {
    call.events.RememberSend(player, sendId, call.nowMs, call.nowMs - kSendMemoryDays * kDayMs);
}

// The event as it is stored; refuses one over the size bound, which `where` names in the message.
std::string StoredText(const nlohmann::json& event, const std::string& where) {
    // Writes compact JSON and keeps UTF-8 unescaped; the replace handler puts U+FFFD in place of
    // invalid bytes, where the default would throw. The bound applies to this text, so spacing in
    // the request does not count.
    std::string text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kMaxEventBytes) {
        throw FunctionFailure(
            error_type::kInvalidPayload,
            fmt::format("{} is {} bytes; an event may have at most {}", where, text.size(), kMaxEventBytes));
    }
    return text;
}

// Refuses the call when storing its events would take a player past the day's bound.
void CheckDailyBound(CallContext& call, const nlohmann::json& events) {
    // Grouped by UID because a batch may mix players, and each is measured against the bound with
    // their own events only.
    std::map<std::string, int64_t> added;
    for (const auto& event : events) {
        ++added[TextOr(event, "UID")];
    }
    // Unix time 0 was midnight UTC, so removing the remainder gives the start of the UTC day:
    // 200000000 % 86400000 is 27200000, which leaves 172800000, exactly two days.
    const int64_t dayStart = call.nowMs - call.nowMs % kDayMs;
    const int64_t bound = call.settings.eventsPerPlayerPerDay;
    for (const auto& [player, count] : added) {
        const int64_t stored = call.events.CountSince(player, dayStart);
        // Reaching the bound is allowed: with a bound of 1000 and 998 stored, a call with 2 events
        // passes and one with 3 is refused.
        if (stored + count > bound) {
            throw FunctionFailure(
                error_type::kRefused,
                fmt::format(
                    "player {} has {} events stored today (UTC) and this call brings {}; at most {} a "
                    "day are stored, send the rest tomorrow",
                    MaskId(player), stored, count, bound));
        }
    }
}

void Store(CallContext& call, const nlohmann::json& event, const std::string& text) {
    call.events.Add(call.nowMs, TextOr(event, "UID"), TextOr(event, "location"),
                    TextOr(event, "eventDescription"), text);
}

double NumberOr(const nlohmann::json& event, const char* field) {
    const auto found = event.find(field);
    return found != event.end() && found->is_number() ? found->get<double>() : 0.0;
}

// Adds the events to their players' lifetime stats as the game counts them (the settings'
// "statsSettings": which event descriptions raise which stats, by 1, by the event's number or by its
// second number), each player's record read and written once.
void CountStats(CallContext& call, const nlohmann::json& events) {
    const auto& settings = call.settings.clientSettings();
    const auto stats = settings.find("statsSettings");
    // Without usable "statsSettings" nothing is counted, but the events stay stored.
    if (stats == settings.end() || !stats->is_object()) {
        return;
    }
    const std::string prefix = stats->value("totalPrefix", std::string());
    const auto tracked = stats->find("trackedStats");
    if (tracked == stats->end() || !tracked->is_object()) {
        return;
    }
    // Holds each player's record while the events are worked through, so that later events of the
    // same player add to the earlier ones and not to the stored copy again.
    std::map<std::string, nlohmann::json> records;
    StatsStore store(call.sql);
    for (const auto& event : events) {
        const auto rules = tracked->find(TextOr(event, "eventDescription"));
        if (rules == tracked->end() || !rules->is_array()) {
            continue;
        }
        const std::string player = TextOr(event, "UID");
        if (player.empty()) {
            continue;
        }
        auto record = records.find(player);
        if (record == records.end()) {
            auto stored = store.Find(player);
            // The last argument turns off exceptions: text that does not parse gives a value that
            // is not an object, and the record then starts from an empty one.
            auto parsed = stored ? nlohmann::json::parse(*stored, nullptr, false) : nlohmann::json::object();
            record = records.emplace(player, parsed.is_object() ? parsed : nlohmann::json::object()).first;
        }
        // One event description can raise several stats. A rule without a text
        // "propertyToIncrement" is skipped and the others still apply.
        for (const auto& rule : *rules) {
            if (!rule.is_object() || !rule.contains("propertyToIncrement") ||
                !rule["propertyToIncrement"].is_string()) {
                continue;
            }
            const std::string by = rule.value("incrementBy", std::string("1"));
            // Any text other than "1" and "numberInfo" selects numberInfo2. A number the event
            // lacks counts as 0. With "numberInfo" and an event carrying 25, a stat at 100 goes to
            // 125.
            const double amount = by == "1"            ? 1.0
                                  : by == "numberInfo" ? NumberOr(event, "numberInfo")
                                                       : NumberOr(event, "numberInfo2");
            // operator[] adds a null entry for a stat not seen before, and null counts as 0 in the
            // next line. The reference writes straight into the cached record, which is saved
            // after the loop.
            auto& value = record->second[prefix + rule["propertyToIncrement"].get<std::string>()];
            value = (value.is_number() ? value.get<double>() : 0.0) + amount;
        }
    }
    for (const auto& [player, record] : records) {
        store.Save(player, record.dump(), call.nowMs);
    }
}

nlohmann::json GetLifetimeStats(CallContext& call, const Payload& payload) {
    const auto stored = StatsStore(call.sql).Find(payload.Text("UID"));
    return {{"dictionary", stored.value_or("")}};
}

// Stores the events (`texts` as StoredText wrote them) once per send id of their player; the answer is
// the same either way.
nlohmann::json StoreOnce(CallContext& call, const std::string& player, const nlohmann::json& events,
                         const std::vector<std::string>& texts) {
    const nlohmann::json answer{{"recorded", events.size()}};
    const std::optional<std::string> sendId = SendId(call);
    // Comes before the daily bound so that a repeat is not refused because of the very events its
    // first send stored.
    if (sendId && AlreadyStored(call, player, *sendId)) {
        return answer;
    }
    CheckDailyBound(call, events);
    for (size_t i = 0; i < events.size(); ++i) {
        Store(call, events[i], texts[i]);
    }
    CountStats(call, events);
    // Remembered last, so the id is recorded only once the events and stats have gone through; a
    // failure before this point never reaches the call.
    if (sendId) {
        Remember(call, player, *sendId);
    }
    return answer;
}

nlohmann::json RecordEvent(CallContext& call, const Payload& payload) {
    std::vector<std::string> texts{StoredText(payload.body(), "the event")};
    return StoreOnce(call, TextOr(payload.body(), "UID"), nlohmann::json::array({payload.body()}), texts);
}

// Each element is checked and turned into text before StoreOnce runs, so one bad event refuses the
// whole batch, and the message names its index.
nlohmann::json RecordEventBatch(CallContext& call, const Payload& payload) {
    const auto& events = payload.List("events");
    std::vector<std::string> texts;
    texts.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].is_object()) {
            throw FunctionFailure(
                error_type::kInvalidPayload,
                fmt::format("events[{}] must be an event object, not {}", i, Payload::Describe(events[i])));
        }
        texts.push_back(StoredText(events[i], fmt::format("events[{}]", i)));
    }
    // The player whose send ids and day's bound the call counts towards.
    const std::string player = events.empty() ? std::string() : TextOr(events[0], "UID");
    // The first event's UID is used only to look up and remember the send id; the daily bound and
    // the stats go by each event's own UID. An empty batch stores no events and answers 0
    // recorded.
    return StoreOnce(call, player, events, texts);
}

}  // namespace

void RegisterEventFunctions(FunctionTable& table) {
    table["Framework-RecordEvent"] = {RecordEvent};
    table["Framework-RecordEventBatch"] = {RecordEventBatch};
    table["Framework-GetLifetimeStats"] = {GetLifetimeStats};
}

}  // namespace server
