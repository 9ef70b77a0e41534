#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/text/DateTime.h"

namespace backend {

// The server's clock, asked for once when the component is created and from then on carried forward
// with the device's real time since start, which keeps running in the background and ignores changes
// the player makes to the device clock.
class CurrentTime : public platform::Behaviour<CurrentTime> {
  public:
    inline static platform::Ref<CurrentTime> Instance;
    // A time has been taken: the server's, or the device's after a failed request.
    inline static bool IsDone = false;
    // 1970-01-01 00:00:00 UTC.
    static platform::text::DateTime epoch() { return platform::text::DateTime::FromUnixMilliseconds(0); }

    // ---- settings
    // The time endpoint ("{backend}/live/time").
    std::string _timeURL;
    // A service of the app; it outlives the scene.
    platform::net::HttpClient* http = nullptr;

    // ---- run time
    // The server's time when it answered, and the real time since start at that moment.
    platform::text::DateTime time;
    double timeWhenResponse = 0;

    // Read it only once IsDone is set.
    platform::text::DateTime GetCurrentTime() const;
    // Asks the endpoint again.
    void getTimeFromServer();

    static platform::text::DateTime FromUnixTime(int64_t unixTimeMilliseconds);

  protected:
    void Awake() override;

  private:
    platform::Routine RequestTime();
    void TakeTime(platform::text::DateTime taken);
};

}  // namespace backend
