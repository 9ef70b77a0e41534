/*
 * Keeps the session's identifier, start, end and length in the preferences, so that a session can
 * outlive the process. Start and a return from pause lead to Resumed, a pause and a quit to Left.
 * Left stores the end time and adds the stretch just played; Resumed measures the absence from
 * that end time and either goes on or calls StartNewSession.
 */
#include "promotions/SessionTracker.h"

#include "backend/AWS.h"
#include "platform/device/Guid.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/IsoDateTime.h"

namespace promotions {

std::string SessionTracker::CurrentSessionGUID() {
    SessionTracker* live = live_.get();
    return live && live->preferences ? live->preferences->GetString(kGuidKey) : std::string();
}

void SessionTracker::Start() {
    live_ = this;
    Resumed();
}

void SessionTracker::OnDestroy() {
    // Another tracker may have registered since, and its entry must stay.
    if (live_.get() == this) {
        live_ = nullptr;
    }
}

void SessionTracker::OnApplicationPause(bool paused) {
    if (paused) {
        Left();
    } else {
        Resumed();
    }
}

void SessionTracker::OnApplicationQuit() {
    Left();
}

void SessionTracker::Resumed() {
    if (!preferences) {
        platform::log::Error("Sessions - no preferences: sessions are not tracked");
        return;
    }
    away_ = false;
    // A stored text of one character or none does not count as an identifier.
    if (preferences->GetString(kGuidKey).size() <= 1) {
        preferences->SetString(kGuidKey, platform::device::Guid::NewRandom().ToString());
    }
    appResumeTimeStamp = world().time().time();
    const platform::text::DateTime now = utcNow();
    // Absent on a first start: then there was no absence, and the session goes on.
    const std::string endText = preferences->GetString(kEndTimeKey, platform::text::IsoDateTime::Write(now));
    if (endText.empty()) {
        StartNewSession();
        return;
    }
    platform::Result<platform::text::DateTime> end = platform::text::IsoDateTime::Read(endText);
    if (!end) {
        platform::log::Warning("Sessions - the last end time is unreadable, a new session starts: {}",
                               end.error().message);
        StartNewSession();
        return;
    }
    // With the limit at 1800, an absence of exactly 1800 seconds still continues the session, and
    // so does a negative one after the clock was set back.
    if ((now - end.value()).TotalSeconds() <= gracePeriodInSeconds) {
        return;
    }
    // Still under the old session's identifier.
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEventFromCurrentLocation("Session_End", preferences->GetFloat(kLengthKey));
    }
    StartNewSession();
}

void SessionTracker::Left() {
    if (!preferences || away_) {
        return;
    }
    // A quit right after a pause must not count the time away as play.
    away_ = true;
    preferences->SetString(kEndTimeKey, platform::text::IsoDateTime::Write(utcNow()));
    // Adds only the stretch since the last resume: 120 stored, resumed at 10 and left at 70 makes
    // 180.
    preferences->SetFloat(kLengthKey,
                          preferences->GetFloat(kLengthKey) + (world().time().time() - appResumeTimeStamp));
    preferences->Save();
}

void SessionTracker::StartNewSession() {
    preferences->SetString(kGuidKey, platform::device::Guid::NewRandom().ToString());
    preferences->SetString(kStartTimeKey, platform::text::IsoDateTime::Write(utcNow()));
    preferences->SetFloat(kLengthKey, 0);
}

}  // namespace promotions
