/*
 * Checks that trimming strips spaces and tabs at the ends only, leaving inner blanks, line breaks
 * and multi-byte spaces alone.
 */
#include "engine/base/TrimBlanks.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TrimBlanks, TakesOnlySpacesAndTabsFromBothEnds) {
    struct Row {
        std::string_view text;
        std::string_view expected;
    };
    const Row rows[] = {
        {"120", "120"},
        {" \t 120\t ", "120"},
        {"a b\tc", "a b\tc"},
        {"", ""},
        {" \t\t ", ""},
        {"\r\n120\n", "\r\n120\n"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"}, // no-break spaces stay
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(trimmedBlanks(row.text), row.expected);
    }
    // Compiles only while the function stays constexpr, so this case is checked at build time.
    static_assert(trimmedBlanks("  x ") == "x");
}

} // namespace
} // namespace corvane
