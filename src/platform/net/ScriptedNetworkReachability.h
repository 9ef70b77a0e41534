#pragma once

#include "platform/net/NetworkReachability.h"

namespace platform::net {

// A device whose network a test switches on and off, counting how often it was asked.
class ScriptedNetworkReachability final : public NetworkReachability {
  public:
    explicit ScriptedNetworkReachability(bool reachable = true) : reachable_(reachable) {}

    bool IsReachable() const override {
        ++questions_;
        return reachable_;
    }

    void SetReachable(bool reachable) { reachable_ = reachable; }
    int Questions() const { return questions_; }

  private:
    bool reachable_;
    mutable int questions_ = 0;
};

}  // namespace platform::net
