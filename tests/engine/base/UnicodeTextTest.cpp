/*
 * Pins case mapping, folding, trimming and character counting on UTF-8 text. The case-mapping
 * tests run under a Turkish process locale, whose dotted and dotless i would change the results if
 * the locale were consulted. Two trimming functions are kept apart: one also removes line breaks,
 * the other stops at them. Counting goes by what a reader sees as one character, not by bytes or
 * code points.
 */
#include "engine/base/UnicodeText.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(UnicodeText, UppercasesWithoutLocaleRules) {
    testing::ProcessLocaleGuard turkish("tr_TR.UTF-8");
    // Turkish rules would turn "i" into a dotted capital İ instead of "I".
    EXPECT_EQ(UnicodeText::uppercased("ind"), "IND");
    // The ß becomes two letters, so the result can have more characters than the input and cannot
    // be written in place one by one.
    EXPECT_EQ(UnicodeText::uppercased("straße"), "STRASSE");
    EXPECT_EQ(UnicodeText::uppercased("świątek"), "ŚWIĄTEK");
    EXPECT_EQ(UnicodeText::uppercased(""), "");
}

TEST(UnicodeText, LowercasesWithoutLocaleRules) {
    testing::ProcessLocaleGuard turkish("tr_TR.UTF-8");
    EXPECT_EQ(UnicodeText::lowercased("RACE"), "race");
    EXPECT_EQ(UnicodeText::lowercased("SPRINT QUALIFYING"), "sprint qualifying");
    EXPECT_EQ(UnicodeText::lowercased("ŚWIĄTEK"), "świątek");
    EXPECT_EQ(UnicodeText::lowercased(""), "");
}

TEST(UnicodeText, CapitalizesEachWordWithoutLocaleRules) {
    testing::ProcessLocaleGuard turkish("tr_TR.UTF-8");
    struct Row {
        const char* text;
        const char* expected;
    };
    // A word starts after white space, and its first letter is raised even behind a bracket, as in
    // "(Goal)". A hyphen starts no new word, so "SET-POINT" gives "Set-point". White space is kept
    // as it was, and the last Σ of a Greek word becomes the final form ς.
    const Row rows[] = {
        {"LEAD CHANGE", "Lead Change"},
        {"UP 2%", "Up 2%"},
        {"wICKET", "Wicket"},
        {"  BREAK\tPOINT ", "  Break\tPoint "},
        {"SET-POINT", "Set-point"},
        {"(GOAL)", "(Goal)"},
        {"ÉTOILE ΟΔΟΣ", "Étoile Οδος"},
        {"INDIA", "India"}, // no dotless ı under a Turkish process locale
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UnicodeText::capitalized(row.text), row.expected);
    }
}

TEST(UnicodeText, FoldsCaseAndDiacritics) {
    struct Row {
        const char* a;
        const char* b;
    };
    const Row same[] = {
        {"Świątek", "swiatek"},       {"Pérez", "PEREZ"},   {"São Paulo", "sao paulo"},
        {"Hülkenberg", "hulkenberg"}, {"LaLiga", "laliga"}, {"Atlético", "ATLETICO"},
    };
    for (const auto& row : same) {
        SCOPED_TRACE(row.a);
        EXPECT_EQ(UnicodeText::folded(row.a), UnicodeText::folded(row.b));
    }
    EXPECT_NE(UnicodeText::folded("Man City"), UnicodeText::folded("Man United"));
    // Comparing two folded texts would also pass if both were wrong alike; this fixes the folded
    // form itself as lower case without diacritics.
    EXPECT_EQ(UnicodeText::folded("Świątek"), "swiatek");
}

TEST(UnicodeText, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(UnicodeText::trimmed("  man \t\n"), "man");
    EXPECT_EQ(UnicodeText::trimmed("\u00A0city united\u2003"), "city united");
    EXPECT_EQ(UnicodeText::trimmed(" \n "), "");
    EXPECT_EQ(UnicodeText::trimmed("a b"), "a b");
}

TEST(UnicodeText, TrimsSpacesAndTabsButNotLineBreaks) {
    struct Row {
        const char* text;
        const char* trimmed;
    };
    // A line break ends the trimming on its side: in " \nA B\t" the leading space goes, but the
    // break behind it stays. Wide spaces such as U+3000 count as spaces here.
    const Row rows[] = {
        {"  RELIANCE\t", "RELIANCE"},
        {"\u00A0\u2003ITC\u3000", "ITC"},
        {"\nTCS\n", "\nTCS\n"},
        {" \nA B\t", "\nA B"},
        {"   ", ""},
        {"", ""},
        // A broken byte is no space: it stays, with what lies beyond it.
        {" \xFF ", "\xFF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UnicodeText::trimmedSpaces(row.text), row.trimmed);
    }
}

TEST(UnicodeText, CountsUserPerceivedCharacters) {
    struct Row {
        const char* text;
        size_t count;
    };
    // The middle dot takes two bytes but counts once, giving 11. The flag is two code points and
    // counts once, so with the space and two letters the row gives 4. A carriage return with its
    // line feed is also one character.
    const Row rows[] = {
        {"", 0},
        {"Data: A · B", 11},
        {"e\u0301te\u0301", 3},         // accents written as combining marks
        {"\U0001F1EE\U0001F1F3 ok", 4}, // a flag is one character
        {"\r\n", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UnicodeText::characterCount(row.text), row.count);
    }
}

} // namespace
} // namespace corvane
