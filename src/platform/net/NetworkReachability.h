#pragma once

namespace platform::net {

// Whether the device has a network to talk over: "any kind of reachability" in the game's terms, not
// a promise that a given server answers. Asked on the main thread, at most a few times a second.
class NetworkReachability {
  public:
    virtual ~NetworkReachability() = default;
    virtual bool IsReachable() const = 0;
};

}  // namespace platform::net
