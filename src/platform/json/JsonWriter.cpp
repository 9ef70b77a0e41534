/*
 * Appends JSON text to one growing string as its methods are called, with a single flag deciding
 * where commas go. Values and keys first pass through BeforeValue, which writes the pending comma;
 * opening a container or writing a key clears the flag, and finishing a value or container sets
 * it. Nesting is not tracked, so the caller has to pair each Begin with its End and put a key
 * before the value of an object member.
 */
#include "platform/json/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/text/Utf8.h"

namespace platform::json {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

// For {"a":1,"b":2} the flag is false at "a", false again after its colon and true once 1 is
// written, so the only comma lands before "b".
void JsonWriter::BeforeValue() {
    if (needsComma_) {
        text_.push_back(',');
    }
    needsComma_ = true;
}

template <typename Number>
void JsonWriter::AppendNumber(Number value) {
    constexpr bool kFractional = std::is_floating_point_v<Number>;
    // Has to come before BeforeValue: String makes its own call to it, and a second one would put
    // a stray comma in front of the text.
    if constexpr (kFractional) {
        if (!std::isfinite(value)) {
            String(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"));
            return;
        }
    }
    BeforeValue();
    // Enough for the longest shortest form of a double ("-2.2250738585072014e-308") and any 64-bit integer.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    const std::string_view digits(buffer.data(), static_cast<size_t>(end - buffer.data()));
    text_.append(digits);
    // The shortest form of 5.0 is "5", which becomes "5.0"; "0.5" and "1e+20" already hold a point
    // or an exponent and stay as they are.
    if (kFractional && digits.find_first_of(".e") == std::string_view::npos) {
        text_.append(".0");
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text_.push_back('{');
    needsComma_ = false;
}

void JsonWriter::EndObject() {
    text_.push_back('}');
    needsComma_ = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_.push_back('[');
    needsComma_ = false;
}

void JsonWriter::EndArray() {
    text_.push_back(']');
    needsComma_ = true;
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendEscaped(name);
    text_.push_back(':');
    // The value after a key takes no comma of its own.
    needsComma_ = false;
}

void JsonWriter::Null() {
    BeforeValue();
    text_.append("null");
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_.append(value ? "true" : "false");
}

void JsonWriter::Signed(std::int64_t value) {
    AppendNumber(value);
}

void JsonWriter::Unsigned(std::uint64_t value) {
    AppendNumber(value);
}

// Not widened to double, because the shortest text depends on the type: 0.1f gives 0.1, but as a
// double it would give 0.10000000149011612.
void JsonWriter::Float(float value) {
    AppendNumber(value);
}

void JsonWriter::Double(double value) {
    AppendNumber(value);
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendEscaped(value);
}

void JsonWriter::AppendEscaped(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_.push_back('"');
    size_t index = 0;
    while (index < value.size()) {
        // Runs of plain characters are copied in one go; most texts are nothing else.
        size_t plainEnd = index;
        while (plainEnd < value.size()) {
            const auto byte = static_cast<unsigned char>(value[plainEnd]);
            if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') {
                break;
            }
            ++plainEnd;
        }
        text_.append(value.substr(index, plainEnd - index));
        index = plainEnd;
        if (index == value.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(value[index]);
        if (byte >= 0x80) {
            const size_t length = text::WellFormedSequenceLength(value.substr(index));
            // Just the one offending byte is replaced, and scanning resumes at the next, which may
            // start a good sequence.
            if (length == 0) {
                text_.append(kReplacementCharacter);
                ++index;
            } else {
                text_.append(value.substr(index, length));
                index += length;
            }
            continue;
        }
        switch (byte) {
            case '"':
                text_.append("\\\"");
                break;
            case '\\':
                text_.append("\\\\");
                break;
            case '\b':
                text_.append("\\b");
                break;
            case '\f':
                text_.append("\\f");
                break;
            case '\n':
                text_.append("\\n");
                break;
            case '\r':
                text_.append("\\r");
                break;
            case '\t':
                text_.append("\\t");
                break;
            default:
                text_.append("\\u00");
                text_.push_back(kHex[byte >> 4]);
                text_.push_back(kHex[byte & 0x0F]);
                break;
        }
        ++index;
    }
    text_.push_back('"');
}

}  // namespace platform::json
