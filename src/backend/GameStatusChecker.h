#pragma once

#include <cstdint>
#include <string>

namespace backend {

// The remote status and configuration, as far as other components read it.
class GameStatusChecker {
  public:
    static inline bool gameUp = false;
    // The version of the backend functions to call; empty until a configuration has arrived.
    static inline std::string AwsQualifier;
    static inline int32_t EntitiesCompletedEventCap = 0;
    static inline bool SendAdjustEvents = false;
    static inline bool UseAdTriggers = false;
    static inline bool InReview = false;
    static inline bool AllowAppleLogin = false;
};

}  // namespace backend
