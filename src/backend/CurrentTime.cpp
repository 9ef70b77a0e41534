/*
 * Keeps a clock that runs on from one answer of the time endpoint. Awake publishes the component
 * as Instance and starts the request coroutine, which ends in TakeTime with either the server's
 * time or, if the request or the parsing fails, the device's local time. GetCurrentTime then adds
 * the real time elapsed since that moment.
 */
#include "backend/CurrentTime.h"

#include <chrono>
#include <cmath>

#include "backend/TimeResponse.h"
#include "platform/engine/World.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/PendingResponse.h"

namespace backend {

namespace log = platform::log;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::PendingResponse;
using platform::text::DateTime;
using platform::text::TimeSpan;

void CurrentTime::Awake() {
    Instance = this;
    getTimeFromServer();
}

DateTime CurrentTime::FromUnixTime(int64_t unixTimeMilliseconds) {
    return epoch() + TimeSpan::FromMilliseconds(unixTimeMilliseconds);
}

DateTime CurrentTime::GetCurrentTime() const {
    const double elapsed = world().time().realtimeAsDouble() - timeWhenResponse;
    // Ticks are 100 ns long, so seconds are multiplied by 1e7 and rounded: 2.5 s elapsed adds
    // 25,000,000 ticks.
    return time + TimeSpan(TimeSpan::Ticks(std::llround(elapsed * 1e7)));
}

void CurrentTime::getTimeFromServer() {
    StartCoroutine(RequestTime());
}

platform::Routine CurrentTime::RequestTime() {
    const PendingResponse answer(http, HttpRequest::Get(_timeURL), *this,
                                 "no HTTP client is set for the server time");
    co_await answer.Arrival();

    const HttpResponse& response = answer.response();
    if (std::string error = response.ErrorText(); !error.empty()) {
        log::Error("time gettext error " + error);
        TakeTime(DateTime::LocalNow());
        co_return;
    }
    log::Info("time gettext " + response.body);
    platform::Result<TimeResponse> read = platform::json::Read<TimeResponse>(response.body);
    if (!read) {
        // Countdowns wait for a time; an answer that is no time is treated like no answer.
        log::Error("time gettext error " + read.error().message);
        TakeTime(DateTime::LocalNow());
        co_return;
    }
    log::Info("time gettext {}", read->time);
    TakeTime(FromUnixTime(read->time));
}

void CurrentTime::TakeTime(DateTime taken) {
    time = taken;
    // The two values form a pair: a new time with an old reading would count the seconds between
    // them twice. IsDone follows, once both are in place.
    timeWhenResponse = world().time().realtimeAsDouble();
    IsDone = true;
}

}  // namespace backend
