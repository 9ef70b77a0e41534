#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text/DecimalNumber.h"

// Number texts of the one culture the game uses (US English): "," between groups of three, "." before the
// decimals, "-" in front of a negative number. A float is first rounded to 7 significant digits and a
// double to 15, then to the places the format shows, both times half away from zero; a value that rounds
// to zero is shown without a sign. Floats and doubles have separate overloads because of the first step:
// with ten decimals 0.1f shows as "0.1000000000", the same value widened to a double as "0.1000000015".
// Not-a-number and the infinities show as "NaN", "Infinity" and "-Infinity" in every format.
namespace platform::text {

enum class Grouping { None, Thousands };

template <typename T>
concept Integer =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

template <Integer T>
DecimalNumber ToDecimal(T value) {
    if constexpr (std::is_signed_v<T>) {
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the most negative value representable.
        const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
        return DecimalNumber::FromInteger(negative, magnitude);
    } else {
        return DecimalNumber::FromInteger(false, static_cast<std::uint64_t>(value));
    }
}
inline DecimalNumber ToDecimal(float value) {
    return DecimalNumber::FromFloat(value);
}
inline DecimalNumber ToDecimal(double value) {
    return DecimalNumber::FromDouble(value);
}

// A fixed number of decimals (0 to 99), optionally with group separators: "F2" is (2, None), "N0" is
// (0, Thousands).
std::string FormatFixed(DecimalNumber number, int decimals, Grouping grouping);

// The shortest text of up to the number's precision in significant digits, trailing zeros dropped; the
// scientific form "1.234568E+07" / "1E-05" once the decimal exponent reaches the precision or falls below
// -4. This is the plain text of a float or a double.
std::string FormatGeneral(DecimalNumber number, int precision);

// A custom numeric pattern of one section: "0" is a digit that is always shown, "#" one shown only when
// significant, the first "." places the decimal point, a "," between digit placeholders groups the
// integer part by three and commas right before the point (or the end) divide by 1000 each. Text in
// quotes or after a backslash is copied as it is, as is every other character. "0.00", "#,##0" and
// "##,##0" are the forms the game uses. Sections (";"), percent and exponent forms are not interpreted.
std::string FormatCustom(DecimalNumber number, std::string_view pattern);

template <typename T>
concept Number = Integer<T> || std::same_as<T, float> || std::same_as<T, double>;

template <Number T>
std::string FormatFixed(T value, int decimals, Grouping grouping) {
    return FormatFixed(ToDecimal(value), decimals, grouping);
}

// Whole number with thousands separators: 1234567 -> "1,234,567", 2.5f -> "3".
template <Number T>
std::string FormatN0(T value) {
    return FormatFixed(ToDecimal(value), 0, Grouping::Thousands);
}

// Two decimals, no separators: 5.0f -> "5.00", 1234.565f -> "1234.57", -0.001f -> "0.00".
template <Number T>
std::string FormatF2(T value) {
    return FormatFixed(ToDecimal(value), 2, Grouping::None);
}

template <Number T>
std::string FormatCustom(T value, std::string_view pattern) {
    return FormatCustom(ToDecimal(value), pattern);
}

// The plain text of a float: 7 significant digits (1.0f / 3 -> "0.3333333", 12345678.0f -> "1.234568E+07").
inline std::string FormatGeneral(float value) {
    return FormatGeneral(DecimalNumber::FromFloat(value), DecimalNumber::kFloatPrecision);
}

// The plain text of a double: 15 significant digits (1500 * 0.001 -> "1.5", 2300 * 0.001 -> "2.3").
inline std::string FormatGeneral(double value) {
    return FormatGeneral(DecimalNumber::FromDouble(value), DecimalNumber::kDoublePrecision);
}

template <Integer T>
std::string FormatGeneral(T value) {
    return std::to_string(value);
}

template <Integer T>
std::string FormatInteger(T value) {
    return std::to_string(value);
}

inline std::string FormatBoolean(bool value) {
    return value ? "True" : "False";
}

}  // namespace platform::text
