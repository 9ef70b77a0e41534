#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// A number as a string of significant decimal digits and the position of the decimal point: the value is
// 0.d1d2d3... times ten to the power of `Scale()`. Every number format works on this form, so that floats
// and doubles are rounded once to their own precision (7 and 15 significant digits) and once more to what
// the format shows, both times half away from zero, the way the game's texts have always looked. Printing
// the binary value directly would round to even on exact ties and show digits beyond that precision.
class DecimalNumber {
  public:
    enum class Kind { Finite, NotANumber, PositiveInfinity, NegativeInfinity };

    static constexpr int kFloatPrecision = 7;
    static constexpr int kDoublePrecision = 15;

    static DecimalNumber FromInteger(bool negative, std::uint64_t magnitude);
    static DecimalNumber FromFloat(float value);
    static DecimalNumber FromDouble(double value);

    // Keeps the first `count` digits, rounding half away from zero on the digit after them. A count of zero
    // or less leaves zero, or one unit of the next higher place when the first dropped digit is 5 or more.
    // A number that ends up zero loses its sign: no format ever shows "-0".
    void RoundToDigits(int count);

    Kind GetKind() const { return kind_; }
    bool IsFinite() const { return kind_ == Kind::Finite; }
    // "NaN", "Infinity" or "-Infinity", the text every format shows for them; empty for a finite number.
    std::string_view NonFiniteText() const;
    bool IsNegative() const { return negative_; }
    bool IsZero() const { return digits_.empty(); }
    int Scale() const { return scale_; }
    void AdjustScale(int delta) { scale_ += delta; }

    // The digit at `index` as a character, or '\0' past the last significant digit (the digits that follow
    // are zeros). Trailing zeros are never stored.
    char DigitAt(int index) const {
        return index >= 0 && index < static_cast<int>(digits_.size()) ? digits_[static_cast<size_t>(index)]
                                                                      : '\0';
    }
    const std::string& Digits() const { return digits_; }

  private:
    static DecimalNumber FromBinary(double value, int precision);
    void DropTrailingZeros();

    Kind kind_ = Kind::Finite;
    bool negative_ = false;
    int scale_ = 0;
    std::string digits_;
};

}  // namespace platform::text
