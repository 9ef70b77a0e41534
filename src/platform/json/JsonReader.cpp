/*
 * Turns parsed JSON values into C++ booleans, strings, integers and floating-point numbers,
 * refusing a wrong type or an out-of-range number with a message. Parse needs no reader; the other
 * public reads share the path that callers build with EnterMember, EnterElement and Leave, and the
 * error text. A mismatch runs through FailExpected to Fail, which joins the current path with the
 * problem and returns false. Callers stop there without leaving the failed steps, so a reader that
 * has failed must not be used for another document.
 */
#include "platform/json/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace platform::json {

namespace {

std::string_view TypeWithArticle(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            return "nothing";
        // The library keeps signed, unsigned and floating numbers as three types; messages call
        // them all a number.
        default:
            return "a number";
    }
}

// For signed types the count includes the sign bit: an int32 field passes 31 + 1 and reads as "a
// 32-bit integer".
std::string IntegerName(int bits, bool isSigned) {
    return isSigned ? fmt::format("a {}-bit integer", bits) : fmt::format("an unsigned {}-bit integer", bits);
}

// Drops the library's "[json.exception.parse_error.101] " tag; the rest names line, column and cause.
std::string_view WithoutExceptionTag(std::string_view message) {
    if (!message.empty() && message.front() == '[') {
        const size_t end = message.find("] ");
        if (end != std::string_view::npos) {
            // The result still points into the exception's text, so it must be used while the
            // exception lives, as Parse does inside its catch.
            return message.substr(end + 2);
        }
    }
    return message;
}

// The parsed double may sit exactly halfway between two floats although the text did not (the text
// lay a hair to one side and the double rounded onto the midpoint); rounding that double again could
// then pick the wrong float. Re-reading its shortest text as a float rounds the decimal value once.
float NearestFloat(double value) {
    const auto narrowed = static_cast<float>(value);
    const auto back = static_cast<double>(narrowed);
    if (back == value) {
        return narrowed;
    }
    const float neighbour = std::nextafter(narrowed, value > back ? std::numeric_limits<float>::infinity()
                                                                  : -std::numeric_limits<float>::infinity());
    // The sum of two adjacent floats is exact in double, so equality here means a true midpoint.
    // Just above FLT_MAX the neighbour is infinity, the average is infinite too, and the cast
    // result stands.
    if ((back + static_cast<double>(neighbour)) / 2 != value) {
        return narrowed;
    }
    // Take 1.0000000596046448: its double is 1 + 2^-24, midway between 1 and the next float. The
    // cast ties to even and gives 1, but the shortest text lies just above the midpoint and
    // rereads as 1 + 2^-23.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    float reread = narrowed;
    const auto parsed = std::from_chars(buffer.data(), written.ptr, reread);
    return parsed.ec == std::errc() ? reread : narrowed;
}

// Magnitudes from here on round to infinity as floats: FLT_MAX plus half of its last unit.
constexpr double kFloatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

}  // namespace

Result<nlohmann::json> JsonReader::Parse(std::string_view text) {
    // The library reports by throwing. Catching its base exception covers numbers too large for a
    // double, such as 1e999, as well as syntax errors.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& exception) {
        return Error{fmt::format("JSON read failed: {}", WithoutExceptionTag(exception.what()))};
    }
}

bool JsonReader::ExpectObject(const nlohmann::json& value) {
    return value.is_object() || FailExpected("an object", value);
}

bool JsonReader::ExpectArray(const nlohmann::json& value) {
    return value.is_array() || FailExpected("an array", value);
}

bool JsonReader::ReadBool(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) {
        return FailExpected("a boolean", value);
    }
    out = value.get<bool>();
    return true;
}

bool JsonReader::ReadString(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) {
        return FailExpected("a string", value);
    }
    // The type check above has to come first, since get_ref throws on a mismatch.
    out = value.get_ref<const std::string&>();
    return true;
}

bool JsonReader::ReadSigned(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum, int bits,
                            std::int64_t& out) {
    std::int64_t result = 0;
    // This test must precede is_number_integer, which is true for unsigned values too. Read
    // straight as int64, 2^63 would turn negative instead of being refused.
    if (value.is_number_unsigned()) {
        const auto magnitude = value.get<std::uint64_t>();
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, true)));
        }
        result = static_cast<std::int64_t>(magnitude);
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const auto number = value.get<double>();
        // Handled before the other checks because dump() writes a non-finite number as null, which
        // would garble their messages.
        if (!std::isfinite(number)) {
            return Fail(fmt::format("expected {}, found a non-finite number", IntegerName(bits, true)));
        }
        if (number != std::trunc(number)) {
            return Fail(fmt::format("expected {}, found {}", IntegerName(bits, true), value.dump()));
        }
        // The range is half open because -2^63 fits an int64 while 2^63 is one past its maximum,
        // and casting a double outside the range is undefined.
        if (number < -0x1p63 || number >= 0x1p63) {
            return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, true)));
        }
        result = static_cast<std::int64_t>(number);
    } else {
        return FailExpected(IntegerName(bits, true), value);
    }
    // Narrows from 64 bits to the field's own range: 40000 passes everything above but is refused
    // for an int16, whose maximum is 32767.
    if (result < minimum || result > maximum) {
        return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, true)));
    }
    // Written only after every check, so a failed read leaves the caller's value untouched.
    out = result;
    return true;
}

bool JsonReader::ReadUnsigned(const nlohmann::json& value, std::uint64_t maximum, int bits,
                              std::uint64_t& out) {
    std::uint64_t result = 0;
    if (value.is_number_unsigned()) {
        result = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
        // Only negative numbers are stored signed.
        return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, false)));
    } else if (value.is_number_float()) {
        const auto number = value.get<double>();
        if (!std::isfinite(number)) {
            return Fail(fmt::format("expected {}, found a non-finite number", IntegerName(bits, false)));
        }
        if (number != std::trunc(number)) {
            return Fail(fmt::format("expected {}, found {}", IntegerName(bits, false), value.dump()));
        }
        // Again half open: 2^64 is the first double too large, and the cast below is defined only
        // within these bounds.
        if (number < 0 || number >= 0x1p64) {
            return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, false)));
        }
        result = static_cast<std::uint64_t>(number);
    } else {
        return FailExpected(IntegerName(bits, false), value);
    }
    if (result > maximum) {
        return Fail(fmt::format("{} is out of range for {}", value.dump(), IntegerName(bits, false)));
    }
    out = result;
    return true;
}

bool JsonReader::ReadDouble(const nlohmann::json& value, double& out) {
    if (value.is_number()) {
        out = value.get<double>();
        return true;
    }
    // The spelling must match exactly; another string, even "1.5", falls through to the type
    // error.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (text == "Infinity" || text == "-Infinity") {
            out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
            return true;
        }
    }
    return FailExpected("a number", value);
}

bool JsonReader::ReadFloat(const nlohmann::json& value, float& out) {
    double number = 0;
    if (!ReadDouble(value, number)) {
        return false;
    }
    // Infinity from the accepted strings would fail the overflow test below, so non-finite values
    // leave here.
    if (!std::isfinite(number)) {
        out = static_cast<float>(number);
        return true;
    }
    // Finite values between FLT_MAX and this bound still pass and round down to FLT_MAX.
    if (std::fabs(number) >= kFloatOverflow) {
        return Fail(fmt::format("{} is out of range for a float", value.dump()));
    }
    // Integers convert from their exact value in one rounding step.
    if (value.is_number_unsigned()) {
        out = static_cast<float>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        out = static_cast<float>(value.get<std::int64_t>());
    } else {
        out = NearestFloat(number);
    }
    return true;
}

bool JsonReader::FailExpected(std::string_view expected, const nlohmann::json& found) {
    return Fail(fmt::format("expected {}, found {}", expected, TypeWithArticle(found)));
}

// Must run before any Leave, because the message takes its location from the path as it stands
// now.
bool JsonReader::Fail(std::string_view problem) {
    error_ = fmt::format("JSON read failed at {}: {}", Where(), problem);
    return false;
}

std::string JsonReader::Where() const {
    if (path_.empty()) {
        return "the top level";
    }
    std::string where;
    for (const Step& step : path_) {
        // An index attaches without a dot: index 2 followed by member "id" gives "[2].id".
        if (step.index != kNoIndex) {
            where += fmt::format("[{}]", step.index);
        } else {
            // The first step gets no leading dot. Names are copied unescaped, so a map key "a.b"
            // looks like two nested members.
            if (!where.empty()) {
                where.push_back('.');
            }
            where.append(step.member);
        }
    }
    return where;
}

}  // namespace platform::json
