/*
 * Runs each text operation through ICU: most convert the UTF-8 input to UTF-16, work there and
 * convert the result back, while trimmedSpaces walks the UTF-8 bytes directly. Indexes into the
 * UTF-16 strings count code units, so the loops step by whole code points to keep surrogate pairs
 * together. No state is shared between calls.
 */
#include "engine/base/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace corvane {

namespace {

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU replaces ill-formed UTF-8 with U+FFFD here, so the methods that go through this helper don't
// give such bytes back unchanged.
icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The tab needs its own test because Unicode classes it as a control character, not as a space
// separator.
bool isSpaceOrTab(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

} // namespace

std::string UnicodeText::uppercased(std::string_view text) {
    icu::UnicodeString s = fromUTF8(text);
    s.toUpper(icu::Locale::getRoot());
    return toUTF8(s);
}

std::string UnicodeText::lowercased(std::string_view text) {
    icu::UnicodeString s = fromUTF8(text);
    s.toLower(icu::Locale::getRoot());
    return toUTF8(s);
}

std::string UnicodeText::capitalized(std::string_view text) {
    const icu::UnicodeString s = fromUTF8(text);
    icu::UnicodeString out;
    int32_t wordStart = -1;
    const auto endWord = [&](int32_t end) {
        // No word is open at leading white space or at the second of two blanks in a row, so there
        // is nothing to append.
        if (wordStart < 0)
            return;
        // Title-casing one word as a whole lets ICU lower-case the rest with its
        // context (a Greek final sigma) and start at the first letter ("(GOAL)").
        icu::UnicodeString word(s, wordStart, end - wordStart);
        // The whole-string option stops ICU from looking for word boundaries itself, which would
        // also capitalize the second half of "half-time".
        word.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING);
        out.append(word);
        wordStart = -1;
    };
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        if (u_isUWhiteSpace(c)) {
            endWord(i);
            out.append(c);
        } else if (wordStart < 0) {
            wordStart = i;
        }
        i += U16_LENGTH(c);
    }
    // The last word has no white space after it to close it, so it would be lost without this
    // call.
    endWord(s.length());
    return toUTF8(out);
}

// Decomposing splits an accented letter into its base and marks, so dropping the marks leaves the
// base: "É" becomes "E" plus an accent, then "E", then "e". Letters without a decomposition, such
// as "ł", keep their stroke. The last step recomposes what was split but not dropped, such as
// Hangul syllables. If ICU can't supply or run the decomposition, the text comes back unchanged.
std::string UnicodeText::folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString decomposed = nfd->normalize(fromUTF8(text), status);
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString composed = nfc->normalize(stripped, status);
    return U_SUCCESS(status) ? toUTF8(composed) : toUTF8(stripped);
}

size_t UnicodeText::characterCount(std::string_view text) {
    const icu::UnicodeString s = fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    // A break iterator is not safe to share between threads; one per call.
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the count falls back to code points, so a letter and its combining
    // accent then count as two.
    if (U_FAILURE(status) || !characters)
        return static_cast<size_t>(s.countChar32());
    characters->setText(s);
    size_t count = 0;
    // Iteration starts at boundary 0, so each further boundary closes one character; an empty text
    // ends at once with 0.
    for (int32_t at = characters->next(); at != icu::BreakIterator::DONE; at = characters->next())
        ++count;
    return count;
}

std::string UnicodeText::trimmed(std::string_view text) {
    const icu::UnicodeString s = fromUTF8(text);
    int32_t start = 0;
    int32_t end = s.length();
    while (start < end && u_isUWhiteSpace(s.char32At(start)))
        start += U16_LENGTH(s.char32At(start));
    while (end > start) {
        const int32_t last = s.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(s.char32At(last)))
            break;
        end = last;
    }
    return toUTF8(icu::UnicodeString(s, start, end - start));
}

// Works on the original bytes, so whatever lies between the trimmed ends is returned exactly as it
// came. An ill-formed sequence decodes to a negative value and stops the trimming on that side.
std::string UnicodeText::trimmedSpaces(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isSpaceOrTab(c))
            break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isSpaceOrTab(c))
            break;
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

} // namespace corvane
