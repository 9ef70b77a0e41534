/*
 * Writes a DecimalNumber as text, either with a fixed number of decimals or in a compact plain or
 * scientific form. Both functions round their own copy of the number first and read the scale
 * afterwards, since a carry can move the point. A cursor then walks the digits from left to right,
 * through the integer part and on into the decimals.
 */
#include "platform/text/NumberFormat.h"

#include <algorithm>

namespace platform::text {
namespace {

constexpr int kMaximumDecimals = 99;
constexpr int kGroupSize = 3;

}  // namespace

std::string FormatFixed(DecimalNumber number, int decimals, Grouping grouping) {
    if (!number.IsFinite()) {
        return std::string(number.NonFiniteText());
    }
    decimals = std::clamp(decimals, 0, kMaximumDecimals);
    // Scale plus decimals is the count of significant digits to keep: 1234.565 has scale 4, so two
    // decimals keep six digits and give 1234.57. For 0.004 the sum is 0 and the number becomes
    // zero.
    number.RoundToDigits(number.Scale() + decimals);

    std::string text;
    if (number.IsNegative()) {
        text.push_back('-');
    }
    int next = 0;
    const int integerDigits = number.Scale();
    if (integerDigits > 0) {
        for (int place = integerDigits; place > 0; --place) {
            const char digit = number.DigitAt(next);
            text.push_back(digit != '\0' ? digit : '0');
            ++next;
            // `place` counts down to 1 at the units, so 1234567 gets a comma after places 7 and 4
            // and none after the last digit.
            if (grouping == Grouping::Thousands && place > 1 && (place - 1) % kGroupSize == 0) {
                text.push_back(',');
            }
        }
    } else {
        text.push_back('0');
    }
    if (decimals > 0) {
        text.push_back('.');
        // A number below 0.1 starts with zeros that are not among its digits.
        const int leadingZeros = std::min(integerDigits < 0 ? -integerDigits : 0, decimals);
        text.append(static_cast<size_t>(leadingZeros), '0');
        for (int place = leadingZeros; place < decimals; ++place) {
            const char digit = number.DigitAt(next);
            text.push_back(digit != '\0' ? digit : '0');
            ++next;
        }
    }
    return text;
}

std::string FormatGeneral(DecimalNumber number, int precision) {
    if (!number.IsFinite()) {
        return std::string(number.NonFiniteText());
    }
    number.RoundToDigits(precision);

    std::string text;
    if (number.IsNegative()) {
        text.push_back('-');
    }
    // Scale is one more than the decimal exponent, so this switches at an exponent of `precision` or more
    // and below -4, after the rounding (9999999.5f becomes 1E+07).
    int integerDigits = number.Scale();
    const bool scientific = integerDigits > precision || integerDigits < -3;
    if (scientific) {
        integerDigits = 1;
    }
    int next = 0;
    if (integerDigits > 0) {
        for (int place = integerDigits; place > 0; --place) {
            const char digit = number.DigitAt(next);
            text.push_back(digit != '\0' ? digit : '0');
            ++next;
        }
    } else {
        text.push_back('0');
    }
    // A whole number such as 1500 has no digits left here and gets no point. A negative count
    // stands for zeros that come first: 0.00123 has the digits "123" and scale -2, so two zeros
    // follow the point.
    if (number.DigitAt(next) != '\0' || integerDigits < 0) {
        text.push_back('.');
        text.append(static_cast<size_t>(integerDigits < 0 ? -integerDigits : 0), '0');
        while (number.DigitAt(next) != '\0') {
            text.push_back(number.DigitAt(next));
            ++next;
        }
    }
    if (scientific) {
        const int exponent = number.Scale() - 1;
        text.push_back('E');
        text.push_back(exponent < 0 ? '-' : '+');
        const std::string exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
        if (exponentDigits.size() < 2) {
            text.push_back('0');
        }
        text += exponentDigits;
    }
    return text;
}

}  // namespace platform::text
