#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Locale-independent number texts. Qt sets the process locale, so printf and
// streams could write "1,2"; everything here goes through std::to_chars.

// Plain decimal digits with a leading "-" when negative: "-42", "1200".
std::string formatInteger(int64_t value);

// Fixed notation with exactly `decimals` digits after the point, rounded as
// "%.Nf" rounds in the POSIX locale (formatFixed(12.25, 1) == "12.2", the binary
// value being exactly halfway). Non-finite values give "nan", "inf" or "-inf".
std::string formatFixed(double value, int decimals);

// The shortest decimal that reads back as the same double, in plain notation
// with at least one digit after the point and never an exponent: "30.0", "0.5",
// "100000.0", "0.0001", "-2.5". Non-finite values give "nan", "inf" or "-inf".
std::string formatShortest(double value);

// The integer part of `value`, saturated to the int64 range; NaN gives 0.
int64_t saturatingInt64(double value);

// A finite decimal in the form [+-]?digits[.digits]; nothing else (no spaces,
// exponents, hex, "inf" or "nan"). Absent when the text is not such a number.
std::optional<double> parseDecimal(std::string_view text);

// A whole number [+-]?digits that fits int64; absent otherwise.
std::optional<int64_t> parseInteger(std::string_view text);

} // namespace corvane
