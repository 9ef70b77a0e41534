/*
 * Pins down the exact text that the number formatters give for integers, floats and doubles. Each
 * test is a table of FormatCase rows passed to ExpectAll, which runs each formatter and compares
 * the result. Two rules run through the tables: a float is first rounded to 7 significant digits
 * and a double to 15, and the rounding to the shown places then goes half away from zero. Integers
 * skip the first step and keep all their digits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/text/NumberFormat.h"

namespace platform::text {
namespace {

// One table row. The call is held as a function so that it runs inside ExpectAll, and each lambda
// fixes the argument type, which matters because int, float and double values are rounded
// differently.
struct FormatCase {
    const char* description;
    std::function<std::string()> format;
    const char* expected;
};

// A mismatch does not stop the loop, so one run reports all wrong rows, each with its description.
void ExpectAll(const std::vector<FormatCase>& cases) {
    for (const FormatCase& formatCase : cases) {
        EXPECT_EQ(formatCase.format(), formatCase.expected) << formatCase.description;
    }
}

// The game's number texts, one row per value the texts are known to show.
TEST(NumberFormat, GameTextsKeepTheirKnownForms) {
    // Rounding happens twice for floats. 2.675f is stored slightly below 2.675; at 7 digits it
    // becomes 2.675000, a tie, which then rounds up to 2.68. Rounding the stored value directly
    // would give 2.67. The ties also rule out rounding to even, which would turn 2.5 into 2 and
    // 0.125 into 0.12. In the "+-5" row the plus is joined on by the caller, and the formatter
    // adds only its own minus.
    ExpectAll({
        // Counters and reward pop-ups: grouped whole numbers; floats round half away from zero.
        {"N0 int", [] { return FormatN0(1234567); }, "1,234,567"},
        {"N0 negative int", [] { return FormatN0(-1234); }, "-1,234"},
        {"N0 float tie", [] { return FormatN0(1234.5f); }, "1,235"},
        {"N0 float small tie", [] { return FormatN0(2.5f); }, "3"},
        {"plus and N0 of a decrease", [] { return "+" + FormatN0(-5); }, "+-5"},
        // Money counters: two decimals; the float is first cut to 7 significant digits.
        {"F2 whole float", [] { return FormatF2(5.0f); }, "5.00"},
        {"F2 float below a tie", [] { return FormatF2(2.675f); }, "2.68"},
        {"F2 float below a tie, four integer digits", [] { return FormatF2(1234.565f); }, "1234.57"},
        {"F2 tiny negative float loses its sign", [] { return FormatF2(-0.001f); }, "0.00"},
        // Win pop-up.
        {"0.00 float", [] { return FormatCustom(12.5f, "0.00"); }, "12.50"},
        {"0.00 exact float tie", [] { return FormatCustom(0.125f, "0.00"); }, "0.13"},
        {"0.00 negative float", [] { return FormatCustom(-2.5f, "0.00"); }, "-2.50"},
        // Leaderboard and chest rewards.
        {"##,##0 int", [] { return FormatCustom(1234567, "##,##0"); }, "1,234,567"},
        {"##,##0 zero", [] { return FormatCustom(0, "##,##0"); }, "0"},
        {"##,##0 negative", [] { return FormatCustom(-1234, "##,##0"); }, "-1,234"},
        {"#,##0 thousand", [] { return FormatCustom(1000, "#,##0"); }, "1,000"},
        {"#,##0 below a thousand", [] { return FormatCustom(999, "#,##0"); }, "999"},
        {"00 is a minimum width, not a cut", [] { return FormatCustom(123, "00"); }, "123"},
        // Plain text of a float: 7 significant digits, scientific from 1E+07 and below 1E-04.
        {"general float whole", [] { return FormatGeneral(5000.0f); }, "5000"},
        {"general float fraction", [] { return FormatGeneral(0.25f); }, "0.25"},
        {"general float third", [] { return FormatGeneral(1.0f / 3.0f); }, "0.3333333"},
        {"general float large", [] { return FormatGeneral(12345678.0f); }, "1.234568E+07"},
        {"general float small", [] { return FormatGeneral(0.00001f); }, "1E-05"},
        {"general float seven digits", [] { return FormatGeneral(344.93873f); }, "344.9387"},
        // Shortened reward labels are doubles: 15 significant digits hide the binary error.
        {"general double 1500 * 0.001", [] { return FormatGeneral(1500 * 0.001); }, "1.5"},
        {"general double 2300 * 0.001", [] { return FormatGeneral(2300 * 0.001); }, "2.3"},
        {"general double 2000000 * 0.000001", [] { return FormatGeneral(2000000 * 0.000001); }, "2"},
        {"plain int", [] { return FormatInteger(-5); }, "-5"},
        {"boolean true", [] { return FormatBoolean(true); }, "True"},
        {"boolean false", [] { return FormatBoolean(false); }, "False"},
    });
}

TEST(NumberFormat, RoundingCarriesAndDropsTheSignOfZero) {
    // The sign is settled after rounding: -0.5 becomes -1 and keeps it, while -0.4 becomes 0 and
    // loses it. A carry can lengthen the number, so grouping has to follow rounding: 999999.5
    // grows to seven digits and needs a second comma.
    ExpectAll({
        {"carry into a new integer digit", [] { return FormatF2(9.995f); }, "10.00"},
        {"carry into a new group", [] { return FormatN0(999999.5f); }, "1,000,000"},
        {"half below one rounds up", [] { return FormatN0(0.5); }, "1"},
        {"negative half rounds away from zero", [] { return FormatN0(-0.5); }, "-1"},
        {"negative below half rounds to unsigned zero", [] { return FormatN0(-0.4); }, "0"},
        {"negative zero", [] { return FormatF2(-0.0f); }, "0.00"},
        {"zero in general form", [] { return FormatGeneral(-0.0); }, "0"},
        {"value far below the shown places", [] { return FormatFixed(0.0004, 3, Grouping::None); }, "0.000"},
        {"value just reaching the last place", [] { return FormatFixed(0.0005, 3, Grouping::None); },
         "0.001"},
        {"custom pattern rounds to unsigned zero", [] { return FormatCustom(-0.001f, "0.00"); }, "0.00"},
    });
}

TEST(NumberFormat, FloatsAndDoublesRoundToTheirOwnPrecision) {
    // Widening 0.1f to double gives about 0.10000000149. As a float it is cut to 7 digits, leaving
    // 0.1 and then zeros; as a double it keeps 15, so ten decimals show 0.1000000015. Converting a
    // float to double before the call therefore changes the text. For doubles, 15 digits turn 0.1
    // + 0.2 into 0.3 and leave six decimals after the nine integer digits of 123456789.123456789.
    ExpectAll({
        // The widened float carries binary noise that the float's own 7 digits hide.
        {"float with ten decimals", [] { return FormatFixed(0.1f, 10, Grouping::None); }, "0.1000000000"},
        {"same value as double", [] { return FormatFixed(static_cast<double>(0.1f), 10, Grouping::None); },
         "0.1000000015"},
        // Digits past a float's precision show as zeros, not as the binary value (123456792).
        {"large float", [] { return FormatN0(123456789.0f); }, "123,456,800"},
        {"large float general", [] { return FormatGeneral(123456789.0f); }, "1.234568E+08"},
        // Doubles just below a tie reach it at 15 digits and then round up.
        {"double 2.675", [] { return FormatF2(2.675); }, "2.68"},
        {"double 1.005", [] { return FormatF2(1.005); }, "1.01"},
        {"double general keeps 15 digits", [] { return FormatGeneral(0.1 + 0.2); }, "0.3"},
        {"double general long", [] { return FormatGeneral(123456789.123456789); }, "123456789.123457"},
    });
}

TEST(NumberFormat, GeneralFormSwitchesToScientificAtThePrecision) {
    // Plain form holds for exponents from -4 up to one below the precision, so up to 6 for a float
    // and 14 for a double. The exponent is taken after rounding: 999999999999999.5 becomes 1E+15
    // at 15 digits and so turns scientific, though the value itself is below that. Exponents show
    // a sign and at least two digits, as in E-05 and E+100.
    ExpectAll({
        {"float exponent 6 stays plain", [] { return FormatGeneral(9999999.0f); }, "9999999"},
        {"float exponent -4 stays plain", [] { return FormatGeneral(0.0001f); }, "0.0001"},
        {"float small with digits", [] { return FormatGeneral(0.00012345f); }, "0.00012345"},
        {"negative float", [] { return FormatGeneral(-1.5f); }, "-1.5"},
        {"negative scientific", [] { return FormatGeneral(-0.000025f); }, "-2.5E-05"},
        {"double exponent 14 stays plain", [] { return FormatGeneral(999999999999999.0); },
         "999999999999999"},
        {"double exponent 15", [] { return FormatGeneral(1e15); }, "1E+15"},
        {"three exponent digits", [] { return FormatGeneral(1.5e100); }, "1.5E+100"},
        {"rounding decides the form", [] { return FormatGeneral(999999999999999.5); }, "1E+15"},
    });
}

TEST(NumberFormat, NonFiniteValuesHaveNames) {
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Names replace the whole number: the pattern "0.00" adds no decimals to them, but infinity
    // keeps its minus sign. These lambdas capture by value because the numbers are locals of the
    // test.
    ExpectAll({
        {"NaN general", [=] { return FormatGeneral(notANumber); }, "NaN"},
        {"NaN F2", [=] { return FormatF2(notANumber); }, "NaN"},
        {"infinity N0", [=] { return FormatN0(infinity); }, "Infinity"},
        {"negative infinity custom", [=] { return FormatCustom(-infinity, "0.00"); }, "-Infinity"},
    });
}

TEST(NumberFormat, IntegersUseEveryDigitExactly) {
    // Going through a double would lose digits here, since the largest unsigned value has 20 of
    // them and a double is cut to 15. The most negative value is also an edge case for the sign:
    // its magnitude is one more than the largest signed 64-bit number, so it can't simply be
    // negated in that type. Decimals of an integer are just zeros.
    ExpectAll({
        {"most negative 64-bit", [] { return FormatN0(std::numeric_limits<std::int64_t>::min()); },
         "-9,223,372,036,854,775,808"},
        {"largest unsigned 64-bit", [] { return FormatN0(std::numeric_limits<std::uint64_t>::max()); },
         "18,446,744,073,709,551,615"},
        {"int with decimals", [] { return FormatFixed(1234, 2, Grouping::Thousands); }, "1,234.00"},
        {"int F2", [] { return FormatF2(-7); }, "-7.00"},
        {"trailing zeros of an int", [] { return FormatN0(1000000); }, "1,000,000"},
    });
}

TEST(NumberFormat, CustomPatternPlaceholdersAndLiterals) {
    // A 0 placeholder shows a digit even when it is a padding zero; a # drops it, so zero under
    // "#.##" gives an empty text. A comma between digit placeholders groups, while each comma
    // after the last one divides by 1000 before rounding: 1234567 becomes 1234.567 and shows as
    // 1,235. Digits fill the placeholders from the right, which places the dash in 12-34, and
    // surplus digits are kept in front, as in 123456.8 under "0.0".
    ExpectAll({
        {"leading zero placeholders pad and group", [] { return FormatCustom(5, "0,000"); }, "0,005"},
        {"only optional placeholders show nothing for zero", [] { return FormatCustom(0, "#.##"); }, ""},
        {"optional decimals drop trailing zeros", [] { return FormatCustom(2.5f, "0.##"); }, "2.5"},
        {"optional decimals and no point for a whole number", [] { return FormatCustom(2.0f, "0.##"); }, "2"},
        {"int with decimals", [] { return FormatCustom(5, "0.00"); }, "5.00"},
        {"more digits than placeholders", [] { return FormatCustom(123456.789, "0.0"); }, "123456.8"},
        {"comma before the end divides by a thousand", [] { return FormatCustom(1234567, "#,##0,"); },
         "1,235"},
        {"two dividing commas", [] { return FormatCustom(1234567890, "0,,"); }, "1235"},
        {"sign goes before literal text", [] { return FormatCustom(-1234.5, "$#,##0.00"); }, "-$1,234.50"},
        {"quoted and escaped literals", [] { return FormatCustom(5, "0 'pts' \\#"); }, "5 pts #"},
        {"literal between placeholders", [] { return FormatCustom(1234, "00-00"); }, "12-34"},
    });
}

}  // namespace
}  // namespace platform::text
