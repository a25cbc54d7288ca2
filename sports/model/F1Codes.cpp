/*
 * Holds the lookup tables for F1 codes and derives a code where no table has one. `race` tries the
 * live-timing table first, then the country code, and finally falls back to `abbreviation`, which
 * takes letters from whatever name is left. The two circuit tables are keyed by different
 * spellings but share their race codes, so a race gets the same code from either source; a code
 * changed in one has to change in the other.
 */
#include "sports/model/F1Codes.h"

#include "engine/base/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace corvane {

namespace {

icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Tests the character's general category against the letter and mark groups, so digits, spaces and
// punctuation fail in any script.
bool isLetterOrMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

} // namespace

const F1Codes::Table& F1Codes::circuits() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const Table table{
        {"albert_park", "AUS"}, {"shanghai", "CHN"},    {"suzuka", "JPN"},        {"bahrain", "BHR"},
        {"jeddah", "SAU"},      {"miami", "MIA"},       {"imola", "EMI"},         {"monaco", "MON"},
        {"catalunya", "BCN"},   {"villeneuve", "CAN"},  {"red_bull_ring", "AUT"}, {"silverstone", "GBR"},
        {"spa", "BEL"},         {"hungaroring", "HUN"}, {"zandvoort", "NED"},     {"monza", "ITA"},
        {"madring", "ESP"},     {"baku", "AZE"},        {"marina_bay", "SIN"},    {"americas", "USA"},
        {"rodriguez", "MEX"},   {"interlagos", "BRA"},  {"vegas", "LVG"},         {"losail", "QAT"},
        {"yas_marina", "ABU"},  {"sepang", "MAS"},
    };
    return table;
}

const F1Codes::Table& F1Codes::openF1Circuits() {
    // Keys must be lower case, since `race` lower-cases the circuit before the lookup. One circuit
    // may have several keys: "monte carlo" and "monaco" both give "MON".
    static const Table table{
        {"melbourne", "AUS"},    {"shanghai", "CHN"},
        {"suzuka", "JPN"},       {"sakhir", "BHR"},
        {"jeddah", "SAU"},       {"miami", "MIA"},
        {"imola", "EMI"},        {"monte carlo", "MON"},
        {"monaco", "MON"},       {"catalunya", "BCN"},
        {"montreal", "CAN"},     {"spielberg", "AUT"},
        {"silverstone", "GBR"},  {"spa-francorchamps", "BEL"},
        {"hungaroring", "HUN"},  {"zandvoort", "NED"},
        {"monza", "ITA"},        {"madring", "ESP"},
        {"baku", "AZE"},         {"singapore", "SIN"},
        {"austin", "USA"},       {"mexico city", "MEX"},
        {"interlagos", "BRA"},   {"las vegas", "LVG"},
        {"lusail", "QAT"},       {"yas marina circuit", "ABU"},
        {"kuala lumpur", "MAS"},
    };
    return table;
}

const F1Codes::Table& F1Codes::constructors() {
    static const Table table{
        {"mclaren", "MCL"},      {"red_bull", "RBR"}, {"ferrari", "FER"},  {"mercedes", "MER"},
        {"aston_martin", "AMR"}, {"alpine", "ALP"},   {"williams", "WIL"}, {"rb", "RB"},
        {"sauber", "SAU"},       {"audi", "AUD"},     {"haas", "HAA"},     {"cadillac", "CAD"},
    };
    return table;
}

std::string F1Codes::abbreviation(std::string_view text) {
    static constexpr int32_t codeLength = 3;
    const icu::UnicodeString folded = fromUTF8(UnicodeText::folded(text));
    icu::UnicodeString kept;
    int32_t count = 0;
    // Steps by whole code points, so a character stored as two UTF-16 units is neither split nor
    // counted twice. For "St. Petersburg" it keeps "s" and "t", passes over the full stop and the
    // space, keeps "p" and stops at three.
    for (int32_t i = 0; i < folded.length() && count < codeLength; i = folded.moveIndex32(i, 1)) {
        const UChar32 c = folded.char32At(i);
        if (isLetterOrMark(c)) {
            kept.append(c);
            ++count;
        }
    }
    return UnicodeText::uppercased(toUTF8(kept));
}

std::string F1Codes::race(const std::optional<std::string>& circuit,
                          const std::optional<std::string>& countryCode,
                          const std::optional<std::string>& countryName) {
    // An unknown circuit is not final here: it falls through to the country and is used again only
    // when there is no country name either.
    if (circuit) {
        const auto& table = openF1Circuits();
        if (auto found = table.find(UnicodeText::lowercased(*circuit)); found != table.end())
            return found->second;
    }
    if (countryCode && !countryCode->empty())
        return UnicodeText::uppercased(*countryCode);
    // A country name that is present decides the result even if it has no letters; the code is
    // then empty and the circuit is not tried.
    if (countryName)
        return abbreviation(*countryName);
    if (circuit)
        return abbreviation(*circuit);
    // The digit is skipped as a non-letter, so this gives "F".
    return abbreviation("F1");
}

} // namespace corvane
