#include <algorithm>
#include <climits>
#include <vector>

#include "platform/text/NumberFormat.h"

// The custom numeric pattern: one pass reads the placeholders to learn how many digits to show, a second
// pass writes them, together with the literal text, in the pattern's order.
namespace platform::text {
namespace {

constexpr int kGroupSize = 3;

struct PatternLayout {
    int placeholderCount = 0;
    int decimalPosition = -1;  // placeholders before the decimal point
    int firstZero = INT_MAX;   // placeholders before the first "0"
    int afterLastZero = 0;     // placeholders up to and including the last "0"
    bool grouped = false;
    int scalePowersOfTen = 0;  // negative: the commas before the point divide by 1000 each
};

// Skips a quoted literal or an escaped character starting at `position`, returning the index of the last
// character it covers.
size_t SkipLiteral(std::string_view pattern, size_t position) {
    const char opening = pattern[position];
    if (opening == '\\') {
        return position + 1 < pattern.size() ? position + 1 : position;
    }
    size_t end = position + 1;
    while (end < pattern.size() && pattern[end] != opening) {
        ++end;
    }
    return end < pattern.size() ? end : pattern.size() - 1;
}

PatternLayout ReadLayout(std::string_view pattern) {
    PatternLayout layout;
    int commaPosition = -1;
    int commasInARow = 0;
    for (size_t index = 0; index < pattern.size(); ++index) {
        switch (pattern[index]) {
            case '#':
                ++layout.placeholderCount;
                break;
            case '0':
                if (layout.firstZero == INT_MAX) {
                    layout.firstZero = layout.placeholderCount;
                }
                ++layout.placeholderCount;
                layout.afterLastZero = layout.placeholderCount;
                break;
            case '.':
                if (layout.decimalPosition < 0) {
                    layout.decimalPosition = layout.placeholderCount;
                }
                break;
            case ',':
                // Only commas inside the integer placeholders count; consecutive ones at the same place may
                // turn out to be dividers, a comma followed by more placeholders means grouping.
                if (layout.placeholderCount > 0 && layout.decimalPosition < 0) {
                    if (commaPosition >= 0) {
                        if (commaPosition == layout.placeholderCount) {
                            ++commasInARow;
                            break;
                        }
                        layout.grouped = true;
                    }
                    commaPosition = layout.placeholderCount;
                    commasInARow = 1;
                }
                break;
            case '\'':
            case '"':
            case '\\':
                index = SkipLiteral(pattern, index);
                break;
            default:
                break;
        }
    }
    if (layout.decimalPosition < 0) {
        layout.decimalPosition = layout.placeholderCount;
    }
    if (commaPosition >= 0) {
        if (commaPosition == layout.decimalPosition) {
            layout.scalePowersOfTen = -commasInARow * kGroupSize;
        } else {
            layout.grouped = true;
        }
    }
    return layout;
}

}  // namespace

std::string FormatCustom(DecimalNumber number, std::string_view pattern) {
    if (!number.IsFinite()) {
        return std::string(number.NonFiniteText());
    }
    const PatternLayout layout = ReadLayout(pattern);
    if (!number.IsZero()) {
        number.AdjustScale(layout.scalePowersOfTen);
        number.RoundToDigits(number.Scale() + layout.placeholderCount - layout.decimalPosition);
    }

    // Integer places always shown, and decimal places always shown (as a negative count).
    const int minimumIntegerDigits =
        layout.firstZero < layout.decimalPosition ? layout.decimalPosition - layout.firstZero : 0;
    const int minimumDecimalsNegated =
        layout.afterLastZero > layout.decimalPosition ? layout.decimalPosition - layout.afterLastZero : 0;

    // `place` counts down the integer places still to write (1 is the units); `surplus` is how many more
    // integer digits the number has than the pattern has placeholders (all go out at the first one), or,
    // when negative, how many leading placeholders have no digit of their own.
    int place = std::max(number.Scale(), layout.decimalPosition);
    int surplus = number.Scale() - layout.decimalPosition;

    std::vector<int> separatorPlaces;  // a separator follows the digit written at one more than these
    if (layout.grouped) {
        for (int boundary = kGroupSize; place > boundary; boundary += kGroupSize) {
            separatorPlaces.push_back(boundary);
        }
    }
    std::string text;
    if (number.IsNegative()) {
        text.push_back('-');
    }
    int next = 0;
    auto writeDigit = [&](char digit) {
        text.push_back(digit);
        if (!separatorPlaces.empty() && place > 1 && place == separatorPlaces.back() + 1) {
            text.push_back(',');
            separatorPlaces.pop_back();
        }
    };
    auto takeDigit = [&]() {
        const char digit = number.DigitAt(next);
        if (digit == '\0') {
            return '0';
        }
        ++next;
        return digit;
    };

    bool decimalPointWritten = false;
    for (size_t index = 0; index < pattern.size(); ++index) {
        const char character = pattern[index];
        if (surplus > 0 && (character == '#' || character == '0' || character == '.')) {
            while (surplus > 0) {
                writeDigit(takeDigit());
                --place;
                --surplus;
            }
        }
        switch (character) {
            case '#':
            case '0': {
                char digit = '\0';
                if (surplus < 0) {
                    ++surplus;
                    digit = place <= minimumIntegerDigits ? '0' : '\0';
                } else if (number.DigitAt(next) != '\0') {
                    digit = takeDigit();
                } else {
                    digit = place > minimumDecimalsNegated ? '0' : '\0';
                }
                if (digit != '\0') {
                    writeDigit(digit);
                }
                --place;
                break;
            }
            case '.':
                // The point appears when decimals follow: a required one, or a significant digit left.
                if (place == 0 && !decimalPointWritten &&
                    (minimumDecimalsNegated < 0 ||
                     (layout.decimalPosition < layout.placeholderCount && number.DigitAt(next) != '\0'))) {
                    text.push_back('.');
                    decimalPointWritten = true;
                }
                break;
            case ',':
                break;
            case '\'':
            case '"': {
                const size_t end = SkipLiteral(pattern, index);
                if (end > index + 1) {
                    text.append(pattern.substr(index + 1, end - index - 1));
                }
                if (end < pattern.size() && pattern[end] != character) {
                    text.push_back(pattern[end]);  // an unclosed quote runs to the end
                }
                index = end;
                break;
            }
            case '\\':
                if (index + 1 < pattern.size()) {
                    ++index;
                    text.push_back(pattern[index]);
                }
                break;
            default:
                text.push_back(character);
                break;
        }
    }
    return text;
}

}  // namespace platform::text
