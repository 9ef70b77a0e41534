/*
 * Takes analytics events sent as backend function calls and inserts each as one row of the events
 * table. Both registered handlers end in Store, which writes through the call's own database; the
 * batch handler first checks its whole list.
 */
#include "server/EventFunctions.h"

#include <fmt/format.h>

#include "server/FunctionFailure.h"
#include "server/Query.h"

namespace server {
namespace {

// A missing field and one that is not text both give an empty string: a numeric location leaves
// that column empty, while the payload column keeps the number.
std::string TextOr(const nlohmann::json& event, const char* field) {
    const auto found = event.find(field);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void Store(CallContext& call, const nlohmann::json& event) {
    Query(call.database,
          "INSERT INTO events (received_at, user_id, location, description, payload) VALUES (?1, ?2, ?3, ?4, "
          "?5)",
          call.nowMs, TextOr(event, "UID"), TextOr(event, "location"), TextOr(event, "eventDescription"),
          event.dump())
        .Run();
}

nlohmann::json RecordEvent(CallContext& call, const Payload& payload) {
    Store(call, payload.body());
    return {{"recorded", 1}};
}

nlohmann::json RecordEventBatch(CallContext& call, const Payload& payload) {
    const auto& events = payload.List("events");
    // Runs to the end before the first insert; a bad second element is reported as events[1].
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].is_object()) {
            throw FunctionFailure(
                error_type::kInvalidPayload,
                fmt::format("events[{}] must be an event object, not {}", i, Payload::Describe(events[i])));
        }
    }
    for (const auto& event : events) {
        Store(call, event);
    }
    return {{"recorded", events.size()}};
}

}  // namespace

void RegisterEventFunctions(FunctionTable& table) {
    // Kept in the file of the player they name, so that a guest's events move with the guest; a
    // batch comes from one client, which names its player in every event.
    table["Framework-RecordEvent"] = {.handler = RecordEvent, .player = nlohmann::json::json_pointer("/UID")};
    // Only the first event's UID picks the file, though each row's user_id comes from its own
    // event.
    table["Framework-RecordEventBatch"] = {.handler = RecordEventBatch,
                                           .player = nlohmann::json::json_pointer("/events/0/UID")};
}

}  // namespace server
