/*
 * Pins the text and conversion rules of the number helpers: formatting to a fixed or shortest
 * decimal, parsing back, and clamping a double to int64_t. The formatting cases run under a German
 * process locale, where a locale-aware formatter would write a decimal comma, so a dot in the
 * result shows that the locale was not consulted. Formatting and parsing meet in the extreme-value
 * loop, where the shortest text has to parse back to the same double. Parsers answer bad input
 * with nullopt, while the conversion saturates.
 */
#include "engine/base/Numbers.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

TEST(Numbers, FixedTextsIgnoreTheProcessLocale) {
    testing::ProcessLocaleGuard german("de_DE.UTF-8");
    EXPECT_EQ(formatFixed(1.25, 2), "1.25");
    // 12.25 is exact in binary, so this is a true tie and goes to the even digit, 12.2. The
    // nearest double to 0.05 lies slightly above it, so the next case is no tie and rounds up to
    // 0.1.
    EXPECT_EQ(formatFixed(12.25, 1), "12.2");
    EXPECT_EQ(formatFixed(0.05, 1), "0.1");
    EXPECT_EQ(formatFixed(-3, 1), "-3.0");
    EXPECT_EQ(formatFixed(1234567.891, 2), "1234567.89");
    EXPECT_EQ(formatFixed(std::nan(""), 1), "nan");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 1), "-inf");
    // 1e300 has 301 digits before the point; the point and one decimal make 303, so no exponent
    // form was used.
    EXPECT_EQ(formatFixed(1e300, 1).size(), 303u);
    EXPECT_EQ(formatInteger(-42), "-42");
    EXPECT_EQ(formatInteger(1200), "1200");
    EXPECT_EQ(formatShortest(30), "30.0");
    EXPECT_EQ(formatShortest(0.5), "0.5");
}

TEST(Numbers, ShortestTextsAreDecimalsWithAFractionAndNoExponent) {
    testing::ProcessLocaleGuard german("de_DE.UTF-8");
    struct Row {
        double value;
        std::string expected;
    };
    const Row rows[] = {
        {30, "30.0"},
        {100000, "100000.0"},
        {1e20, "100000000000000000000.0"},
        {0.0001, "0.0001"},
        {1.5e-7, "0.00000015"},
        {-2.5, "-2.5"},
        {-0.0, "-0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789.125, "123456789.125"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    // Comparing texts rather than values lets the NaN row match and tells -0.0 from 0.0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(formatShortest(row.value), row.expected);
    }

    // The extremes are written out in full and still read back exactly.
    for (double extreme : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), 1e-300, 12345.678e200}) {
        SCOPED_TRACE(extreme);
        const std::string text = formatShortest(extreme);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        EXPECT_EQ(parseDecimal(text), extreme);
    }
    // The largest double has 309 integer digits, and ".0" brings the text to 311.
    EXPECT_EQ(formatShortest(std::numeric_limits<double>::max()).size(), 311u);
    // The smallest positive double shortens to 5e-324: "0.", then 323 zeros and the 5, which is
    // 326 characters.
    EXPECT_EQ(formatShortest(std::numeric_limits<double>::denorm_min()).size(), 326u);
}

TEST(Numbers, SaturatingConversion) {
    struct Row {
        double value;
        int64_t expected;
    };
    // Fractions are cut toward zero and NaN gives 0. 9223372036854775808.0 is 2^63, one above the
    // largest int64_t, so it has to be caught before a cast, which would be undefined; -2^63 is
    // itself the minimum and fits.
    const Row rows[] = {
        {0, 0},
        {1.9, 1},
        {-1.9, -1},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::min()},
        {1e19, std::numeric_limits<int64_t>::max()},
        {-1e19, std::numeric_limits<int64_t>::min()},
        {9223372036854775808.0, std::numeric_limits<int64_t>::max()},
        {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(saturatingInt64(row.value), row.expected);
    }
}

TEST(Numbers, ParsesOnlyFiniteDecimals) {
    struct Row {
        std::string text;
        std::optional<double> expected;
    };
    // Digits are required on both sides of a point, and at most one sign may lead. The 400 nines
    // are well formed but exceed the largest double, about 1.8e308, so they are refused instead of
    // becoming infinity.
    const Row rows[] = {
        {"120", 120},
        {"+7", 7},
        {"-3", -3},
        {"1.5", 1.5},
        {"0.25", 0.25},
        {"007", 7},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {"1,5", std::nullopt},
        {"+-1", std::nullopt},
        {std::string(400, '9'), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseDecimal(row.text), row.expected);
    }
}

TEST(Numbers, ParsesIntegers) {
    EXPECT_EQ(parseInteger("42"), 42);
    EXPECT_EQ(parseInteger("-42"), -42);
    EXPECT_EQ(parseInteger("+42"), 42);
    EXPECT_EQ(parseInteger("9223372036854775807"), std::numeric_limits<int64_t>::max());
    // One past the int64_t maximum is refused, not saturated as in the conversion from double.
    EXPECT_EQ(parseInteger("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parseInteger("4.0"), std::nullopt);
    EXPECT_EQ(parseInteger(""), std::nullopt);
    EXPECT_EQ(parseInteger("-"), std::nullopt);
    EXPECT_EQ(parseInteger("+-1"), std::nullopt);
}

} // namespace
} // namespace corvane
