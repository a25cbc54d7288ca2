/*
 * Converts numbers to text and back through std::to_chars and std::from_chars, which ignore the
 * locale. The formatters deal with NaN and infinity before converting; the parsers accept a text
 * only as a whole and otherwise return nothing.
 */
#include "engine/base/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace corvane {

std::string formatInteger(int64_t value) {
    char buffer[32];
    // The longest int64_t text has 20 characters, so the buffer always suffices and the result
    // needs no error check.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatFixed(double value, int decimals) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Large enough for 1e308 written out in full plus the fraction.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "nan";
    return std::string(buffer, result.ptr);
}

std::string formatShortest(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation without a precision is still the shortest round trip; the
    // longest texts are the extremes: 309 digits for the largest double, 326
    // characters for the smallest denormal.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return "nan";
    std::string text(buffer, result.ptr);
    // A whole value comes out without a point: 30 gives "30" and becomes "30.0", while "0.5" stays
    // as it is.
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

int64_t saturatingInt64(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    // The lower limit itself passes, since -2^63 is a valid int64_t. Casting a double outside the
    // range would be undefined.
    if (value < -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Checks the form by hand before converting, because from_chars would stop quietly at the first
// character it cannot use. Digits are required on both sides of a point, so "1." and ".5" are
// rejected.
std::optional<double> parseDecimal(std::string_view text) {
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const size_t integerStart = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    if (pos == integerStart)
        return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const size_t fractionStart = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        if (pos == fractionStart)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // from_chars takes no leading "+".
    std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    double value = 0;
    auto result =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    // A text can have the right form and still be out of range, such as a 1 followed by 400 zeros.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const bool plus = text[0] == '+';
    std::string_view digits = plus ? text.substr(1) : text;
    // With the plus removed, "+-5" would leave "-5", which from_chars accepts, so a second sign is
    // refused here.
    if (digits.empty() || digits[0] == '+' || (plus && digits[0] == '-'))
        return std::nullopt;
    int64_t value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end pointer shows whether all was read: "12a" converts to 12 but stops at the "a". A
    // number too large for int64_t sets the error code instead.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace corvane
