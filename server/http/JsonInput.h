#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace server {

// Far beyond any payload the game sends; a body nested deeper is refused before any of it is built,
// since a few megabytes of '[' would otherwise grow to hundreds of megabytes of values.
inline constexpr size_t kMaximumJsonDepth = 64;
// Likewise for the count of values: far beyond any payload (an analytics batch holds a few
// thousand), while 6 MB of "{}," would build 1.5 million objects, thirty times the body's size.
inline constexpr size_t kMaximumJsonValues = 200000;

// Every JSON a request carries is read here. Fails with a message saying what was wrong, which may
// quote the text and so must be written with DumpJson.
platform::Result<nlohmann::json> ParseJsonInput(std::string_view text,
                                                size_t maximumDepth = kMaximumJsonDepth,
                                                size_t maximumValues = kMaximumJsonValues);

// Writes an answer. Text taken from a request (a path, a header, a parse error's excerpt) may hold
// bytes that are not UTF-8; they are written as U+FFFD rather than throwing.
std::string DumpJson(const nlohmann::json& value, int indent = -1);

}  // namespace server
