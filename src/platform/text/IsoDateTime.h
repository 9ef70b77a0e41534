#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

namespace platform::text {

// Stored dates and times: UTC readings as ISO 8601 texts, "2024-03-05T14:07:09Z", so that a text
// written on one device reads back the same on any other, whatever its language or time zone.
class IsoDateTime {
  public:
    static std::string Write(const DateTime& utc);
    // Takes what Write writes, also with a fraction of a second; fails with a message naming the text.
    static Result<DateTime> Read(std::string_view text);
};

}  // namespace platform::text
