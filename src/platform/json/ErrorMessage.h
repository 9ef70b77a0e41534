#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::json {

// Backend answers report a failure with an "errorMessage" member. The test is a plain search of the
// raw text on purpose: the member counts at any depth, and so does an answer that only mentions the
// word inside a value (a record holding it is treated as a failure too). An escaped spelling such as
// "error\u004dessage" is not the word and does not count.
bool ContainsErrorMessage(std::string_view answer);

// The failure text of such an answer: its top-level "errorMessage" string, empty when the answer has
// no such member or it is null. An answer that is not a JSON object, or whose "errorMessage" is not a
// string, is an Error carrying the reader's message.
Result<std::string> ReadErrorMessage(std::string_view answer);

}  // namespace platform::json
