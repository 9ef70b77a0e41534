#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace faultproxy {

// How an answer that is lost, or a call that is failed, shows to the caller.
enum class LossShape {
    // The connection is shut without a byte of an answer, as when a network path drops.
    Close,
    // "502 Bad Gateway" from the proxy, as a gateway in front of the backend answers.
    BadGateway,
};

// What the proxy does to the calls of one backend function. Calls are counted per function from 1;
// "every Nth" means calls N, 2N, 3N, ...; 0 turns a fault off.
struct FaultRule {
    // Added before the answer (or the loss) reaches the caller.
    std::chrono::milliseconds delay{0};
    // The call is forwarded and the target does its work; its answer never reaches the caller.
    int loseEvery = 0;
    // The call is not forwarded at all.
    int failEvery = 0;

    bool operator==(const FaultRule&) const = default;
};

// Faults by backend function name; "*" applies to every function without a rule of its own (a
// function with a rule of its own takes nothing from "*").
class FaultRules {
  public:
    static constexpr std::string_view kEveryFunction = "*";

    // The rule for the calls of `function`: its own, else the one for every function, else none.
    FaultRule For(const std::string& function) const;
    FaultRule& Of(const std::string& function) { return rules_[function]; }
    bool empty() const { return rules_.empty(); }
    const std::map<std::string, FaultRule>& all() const { return rules_; }

    // "NAME=SECONDS" (a decimal number, 0 to 600) into a delay of `rules`.
    static platform::Status AddDelay(FaultRules& rules, std::string_view text);
    // "NAME=N" (a whole number, 1 or more) into every Nth call's answer lost.
    static platform::Status AddLoss(FaultRules& rules, std::string_view text);
    // "NAME=N" into every Nth call failed without forwarding.
    static platform::Status AddFailure(FaultRules& rules, std::string_view text);

  private:
    static platform::Status AddEvery(FaultRules& rules, std::string_view text, int FaultRule::*every);

    std::map<std::string, FaultRule> rules_;
};

}  // namespace faultproxy
