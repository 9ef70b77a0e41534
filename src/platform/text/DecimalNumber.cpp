/*
 * Turns integers and binary floating-point values into decimal digits and a point position, and
 * does the rounding on those digits. The factory functions fill in digits and scale, then strip
 * trailing zeros, directly or by way of RoundToDigits. That gives zero a single form with no
 * digits, scale 0 and no sign. Not-a-number and the infinities carry just their kind, and rounding
 * leaves them alone.
 */
#include "platform/text/DecimalNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::text {

DecimalNumber DecimalNumber::FromInteger(bool negative, std::uint64_t magnitude) {
    DecimalNumber number;
    number.negative_ = negative && magnitude != 0;
    number.digits_ = std::to_string(magnitude);
    if (magnitude == 0) {
        number.digits_.clear();
    }
    // The scale is taken before the trailing zeros go: 1200 becomes the digits "12" with scale 4,
    // which reads as 0.12 times ten to the fourth.
    number.scale_ = static_cast<int>(number.digits_.size());
    number.DropTrailingZeros();
    return number;
}

// Widening a float to double is exact, so FromBinary serves both types and just the precision
// differs.
DecimalNumber DecimalNumber::FromFloat(float value) {
    return FromBinary(value, kFloatPrecision);
}

DecimalNumber DecimalNumber::FromDouble(double value) {
    return FromBinary(value, kDoublePrecision);
}

DecimalNumber DecimalNumber::FromBinary(double value, int precision) {
    DecimalNumber number;
    if (std::isnan(value)) {
        number.kind_ = Kind::NotANumber;
        return number;
    }
    if (std::isinf(value)) {
        number.kind_ = value < 0 ? Kind::NegativeInfinity : Kind::PositiveInfinity;
        return number;
    }
    number.negative_ = std::signbit(value);
    // Seventeen significant digits identify every double; the rounding to the type's own precision is then
    // done on this decimal text, not on the binary value.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.16e", std::fabs(value));
    if (length <= 0) {
        return number;
    }
    // The text reads "d.dddddddddddddddde[+-]xx".
    number.digits_.push_back(text[0]);
    int position = 2;
    while (text[position] != 'e') {
        number.digits_.push_back(text[position]);
        ++position;
    }
    const int exponent = std::atoi(text + position + 1);
    // The printed text has one digit before its point and the stored form has none, hence the one
    // more: 1234.5 prints with exponent 3 and gets scale 4.
    number.scale_ = exponent + 1;
    if (number.digits_.front() == '0') {
        number.digits_.clear();
    }
    number.RoundToDigits(precision);
    return number;
}

std::string_view DecimalNumber::NonFiniteText() const {
    switch (kind_) {
        case Kind::NotANumber:
            return "NaN";
        case Kind::PositiveInfinity:
            return "Infinity";
        case Kind::NegativeInfinity:
            return "-Infinity";
        case Kind::Finite:
            break;
    }
    return {};
}

void DecimalNumber::RoundToDigits(int count) {
    if (kind_ != Kind::Finite) {
        return;
    }
    int kept = count < 0 ? 0 : count;
    if (kept >= static_cast<int>(digits_.size())) {
        DropTrailingZeros();
        return;
    }
    if (count >= 0 && digits_[static_cast<size_t>(kept)] >= '5') {
        // Carry through the nines; past the first digit the number gains a place (9.99 -> 10.0).
        while (kept > 0 && digits_[static_cast<size_t>(kept - 1)] == '9') {
            --kept;
        }
        if (kept > 0) {
            ++digits_[static_cast<size_t>(kept - 1)];
        } else {
            ++scale_;
            digits_[0] = '1';
            kept = 1;
        }
    }
    digits_.resize(static_cast<size_t>(kept));
    DropTrailingZeros();
}

// Dropping a zero at the end leaves the scale alone, because the digits count rightwards from the
// point: 0.120 and 0.12 are the same value.
void DecimalNumber::DropTrailingZeros() {
    while (!digits_.empty() && digits_.back() == '0') {
        digits_.pop_back();
    }
    if (digits_.empty()) {
        scale_ = 0;
        negative_ = false;
    }
}

}  // namespace platform::text
