/*
 * Builds flag emoji as UTF-8 text straight from a region code. The code is upper-cased, compared
 * with the few subdivisions that have a flag of their own, and otherwise accepted only as two
 * letters A-Z. Both paths compute code points by adding an offset to ASCII letters and pass them
 * to `appendUTF8`.
 */
#include "sports/model/FlagEmoji.h"

#include "engine/base/UnicodeText.h"

#include <array>
#include <utility>

namespace corvane {

namespace {

// Picks the length from the size of the code point and spreads its bits over the bytes, six in
// each continuation byte. U+1F1E6 becomes F0 9F 87 A6. Surrogates and values above U+10FFFF are
// not checked for, so callers must pass real scalar values.
void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Subdivision flags are tag sequences: a black flag, the subdivision's letters as
// tag characters, and a cancel tag.
constexpr std::array subdivisions{
    std::pair{std::string_view("GB-ENG"), std::string_view("gbeng")},
    std::pair{std::string_view("GB-SCT"), std::string_view("gbsct")},
    std::pair{std::string_view("GB-WLS"), std::string_view("gbwls")},
};

constexpr char32_t blackFlag = 0x1F3F4;
// Added to an ASCII character it gives the matching tag character: "g" (0x67) becomes U+E0067.
constexpr char32_t tagBase = 0xE0000;
constexpr char32_t cancelTag = 0xE007F;
constexpr char32_t regionalIndicatorOffset = 127397; // "A" becomes U+1F1E6

bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

std::optional<std::string> FlagEmoji::flag(std::string_view region) {
    const std::string upper = UnicodeText::uppercased(region);
    for (const auto& [code, letters] : subdivisions) {
        if (upper != code)
            continue;
        std::string out;
        appendUTF8(out, blackFlag);
        for (char letter : letters)
            appendUTF8(out, tagBase + static_cast<char32_t>(letter));
        // The sequence must end with this tag to be a complete flag.
        appendUTF8(out, cancelTag);
        return out;
    }
    // Two ASCII letters are two bytes of UTF-8; any other scalar takes more.
    if (upper.size() != 2 || !isAsciiUpper(upper[0]) || !isAsciiUpper(upper[1]))
        return std::nullopt;
    std::string out;
    // "GB" gives U+1F1EC and U+1F1E7, which are shown together as one flag.
    appendUTF8(out, static_cast<char32_t>(upper[0]) + regionalIndicatorOffset);
    appendUTF8(out, static_cast<char32_t>(upper[1]) + regionalIndicatorOffset);
    return out;
}

} // namespace corvane
