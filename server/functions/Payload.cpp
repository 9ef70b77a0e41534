/*
 * Checks and converts the fields of a JSON request body, turning each problem it finds into an
 * InvalidPayload failure. The readers go through Required, or Present for optional fields, so
 * missing and null are handled alike before a type is checked.
 */
#include "server/functions/Payload.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "server/functions/FunctionFailure.h"

namespace server {
namespace {

[[noreturn]] void Refuse(const std::string& message) {
    throw FunctionFailure(error_type::kInvalidPayload, message);
}

}  // namespace

const char* Payload::Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::string:
            return "text";
        case nlohmann::json::value_t::boolean:
            return "true or false";
        case nlohmann::json::value_t::number_float:
            return "a fractional number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "something else";
    }
}

// Only a reference to the body is kept, so the JSON must outlive the Payload and whatever
// reference List or body() hands out. Refusing non-objects here lets the field lookups assume an
// object.
Payload::Payload(const nlohmann::json& body) : body_(body) {
    if (!body.is_object()) {
        Refuse(fmt::format("the payload must be a JSON object, not {}", Describe(body)));
    }
}

const nlohmann::json* Payload::Present(const char* field) const {
    const auto found = body_.find(field);
    return found == body_.end() || found->is_null() ? nullptr : &*found;
}

const nlohmann::json& Payload::Required(const char* field) const {
    const nlohmann::json* value = Present(field);
    if (value == nullptr) {
        Refuse(fmt::format("'{}' is missing", field));
    }
    return *value;
}

std::string Payload::Text(const char* field, bool allowEmpty) const {
    const auto& value = Required(field);
    if (!value.is_string()) {
        Refuse(fmt::format("'{}' must be text, not {}", field, Describe(value)));
    }
    auto text = value.get<std::string>();
    if (text.empty() && !allowEmpty) {
        Refuse(fmt::format("'{}' is empty", field));
    }
    return text;
}

std::optional<std::string> Payload::OptionalText(const char* field) const {
    if (Present(field) == nullptr) {
        return std::nullopt;
    }
    // The field is present here, so an empty string comes back as a value and not as nullopt; a
    // wrong type is still refused.
    return Text(field, true);
}

int64_t Payload::Whole(const char* field, int64_t minimum, int64_t maximum) const {
    const auto& value = Required(field);
    // True for signed and unsigned integers, but not for 5.0, which JSON parsing stores as a
    // float.
    if (!value.is_number_integer()) {
        Refuse(fmt::format("'{}' must be a whole number, not {}", field, Describe(value)));
    }
    // Must come before the signed conversion: 9223372036854775808 would turn negative there and be
    // judged against the bounds as a negative number.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        Refuse(fmt::format("'{}' is too large", field));
    }
    const auto number = value.get<int64_t>();
    if (number < minimum || number > maximum) {
        Refuse(fmt::format("'{}' is {}, outside {} to {}", field, number, minimum, maximum));
    }
    return number;
}

bool Payload::Flag(const char* field) const {
    const auto& value = Required(field);
    if (!value.is_boolean()) {
        Refuse(fmt::format("'{}' must be true or false, not {}", field, Describe(value)));
    }
    return value.get<bool>();
}

// The fallback covers only a missing or null flag; text such as "true" is refused by Flag.
bool Payload::OptionalFlag(const char* field, bool fallback) const {
    return Present(field) == nullptr ? fallback : Flag(field);
}

double Payload::NumberText(const char* field) const {
    const auto& value = Required(field);
    if (!value.is_string()) {
        Refuse(
            fmt::format("'{}' must be a number written as text (\"12.5\"), not {}", field, Describe(value)));
    }
    const auto text = value.get<std::string>();
    double number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed: "12.5" passes, while "12.5kg" stops at the k and " 12"
    // fails on the space. from_chars also reads "inf" and "nan", hence the isfinite test.
    if (text.empty() || failure != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(number)) {
        Refuse(fmt::format("'{}' is \"{}\", which is not a number", field, text));
    }
    return number;
}

const nlohmann::json& Payload::List(const char* field) const {
    const auto& value = Required(field);
    if (!value.is_array()) {
        Refuse(fmt::format("'{}' must be a list, not {}", field, Describe(value)));
    }
    return value;
}

}  // namespace server
