/*
 * Spots a failure by plain text search, and parses the answer only when its message is wanted.
 */
#include "platform/json/ErrorMessage.h"

#include <optional>

#include "platform/json/Json.h"

namespace platform::json {

namespace {

struct ErrorAnswer {
    std::optional<std::string> errorMessage;
    TARROWIN_JSON_FIELDS(ErrorAnswer, errorMessage)
};

}  // namespace

bool ContainsErrorMessage(std::string_view answer) {
    return answer.find("errorMessage") != std::string_view::npos;
}

Result<std::string> ReadErrorMessage(std::string_view answer) {
    Result<ErrorAnswer> parsed = Read<ErrorAnswer>(answer);
    if (!parsed) {
        return parsed.error();
    }
    // Absent and null members both leave the optional unset, so both come back as "".
    return parsed->errorMessage.value_or("");
}

}  // namespace platform::json
