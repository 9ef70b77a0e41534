#pragma once

#include <chrono>
#include <optional>

#include "platform/net/NetworkReachability.h"

namespace platform::net {

// Looks at this machine's network interfaces, at most once a second: listing them takes a round of
// kernel messages, and the game asks before every spin.
class LocalNetworkReachability final : public NetworkReachability {
  public:
    // Whether the loopback interface is a network. It is when every server the game talks to lives
    // on this machine (the embedded development backend), so a machine without any other network
    // still plays; it is not when the servers are elsewhere.
    enum class Loopback { Ignored, Counts };

    explicit LocalNetworkReachability(Loopback loopback = Loopback::Ignored) : loopback_(loopback) {}

    bool IsReachable() const override;

    // While forced offline the device reports no network whatever its interfaces say, so the offline
    // screens can be reached on purpose. Requests themselves are not stopped; only the game's own
    // checks see an offline device.
    void SetForcedOffline(bool forcedOffline) { forcedOffline_ = forcedOffline; }
    bool ForcedOffline() const { return forcedOffline_; }

    // True when some interface is up, running and has an IPv4 or IPv6 address; loopback only when
    // it counts. A failure to list the interfaces counts as reachable: a wrong "offline" would block
    // play, a wrong "online" only lets a request fail with its own error.
    static bool HasNetworkInterface(Loopback loopback);

    // How long an answer from the interfaces is reused.
    static constexpr std::chrono::milliseconds kAnswerLifetime{1000};

  private:
    Loopback loopback_;
    bool forcedOffline_ = false;
    mutable std::optional<std::chrono::steady_clock::time_point> askedAt_;
    mutable bool reachable_ = false;
};

}  // namespace platform::net
