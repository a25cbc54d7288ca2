/*
 * Turns two gzipped instrument lists into one catalogue and ranks that catalogue against a typed
 * query. Inflated text is cut into elements, and each element passes a cheap byte prefilter before
 * it is decoded, judged by segment, series and ISIN, and checked for a symbol clash. The NSE pass
 * has to finish first, because the ISINs and symbols it kept decide what the BSE pass drops or
 * renames. Searching works on the finished list alone and drops hits into fixed ranks instead of
 * sorting them. No state survives a call.
 */
#include "markets/upstox/UpstoxCatalog.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "engine/http/SourceError.h"
#include "markets/Gunzip.h"
#include "markets/JsonElementScanner.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

constexpr std::string_view segmentMember = R"("segment":")";

// The closing quote matters as much as the shared start: it makes a pattern match a whole value,
// so "NSE_EQ" cannot match a longer segment name that merely begins that way.
constexpr bool wantedShareOnePrefix() {
    for (std::string_view pattern : UpstoxCatalog::wanted)
        if (!pattern.starts_with(segmentMember) || !pattern.ends_with('"'))
            return false;
    return true;
}
static_assert(wantedShareOnePrefix(), "the prefilter looks for the segment member once");

// The first place at or after `from` where the segment member begins; npos when none.
size_t findSegmentMember(std::string_view text, size_t from) {
#if defined(__SSE2__)
    // Sixteen places at a time, by two of the member's bytes ('s' and ':'),
    // rare together; each candidate is then compared whole.
    constexpr size_t length = segmentMember.size();
    // The member is 11 bytes long, so 's' sits at offset 1 and ':' at offset 9.
    const __m128i second = _mm_set1_epi8(segmentMember[1]);
    const __m128i colon = _mm_set1_epi8(segmentMember[length - 2]);
    // The second load covers offsets 9 to 24 from `from`, so 25 bytes (11 + 14) must remain.
    // Shorter remainders go to the plain find below.
    for (; from + length + 14 <= text.size(); from += 16) {
        const auto* at = text.data() + from;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length - 2));
        // Bit k is set when place from + k has both bytes where the member would have them.
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, second), _mm_cmpeq_epi8(b, colon))));
        // Lowest bit first, so the earliest match wins; mask & (mask - 1) clears the bit just
        // tried.
        for (; mask != 0; mask &= mask - 1) {
            const size_t candidate = from + static_cast<size_t>(__builtin_ctz(mask));
            // A candidate at from + 15 may need one byte more than the text has. compare() then
            // takes the shorter remainder, which is unequal, so nothing is read past the end.
            if (text.compare(candidate, length, segmentMember) == 0)
                return candidate;
        }
    }
#endif
    // Finishes the tail the blocks could not cover, or searches everything without SSE2. A `from`
    // past the end gives npos, which ends the loop in isWanted().
    return text.find(segmentMember, from);
}

// Whether the element's bytes hold one of UpstoxCatalog::wanted. Every pattern
// starts with the segment member, so each place the member occurs is tried
// against all of them.
bool isWanted(std::string_view element) {
    // Resuming one byte further on lets a later occurrence still match when an earlier one names
    // an unwanted segment.
    for (size_t at = findSegmentMember(element, 0); at != std::string_view::npos;
         at = findSegmentMember(element, at + 1)) {
        const std::string_view rest = element.substr(at);
        for (std::string_view pattern : UpstoxCatalog::wanted)
            if (rest.starts_with(pattern))
                return true;
    }
    return false;
}

bool isASCII(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

char upperASCII(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters (code points) of a text, each as its bytes; a broken byte
// counts as one character.
std::vector<std::string_view> characters(std::string_view text) {
    // U8_NEXT moves i past at least one byte even for broken input, so the loop ends and each
    // slice is non-empty.
    std::vector<std::string_view> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        out.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

// An ISIN of equity shares of an Indian company: "INE", 12 characters, "01" as
// the 8th and 9th.
bool isIndianEquityISIN(std::string_view isin) {
    // The length is tested before substr(7, 2), which would throw on a text shorter than 7.
    // "INE002A01018" passes: 12 characters, with "01" at indexes 7 and 8.
    if (isASCII(isin))
        return isin.size() == 12 && isin.starts_with("INE") && isin.substr(7, 2) == "01";
    // With multi-byte characters, byte offsets no longer equal character positions, so length and
    // positions are taken from the split text.
    const auto chars = characters(isin);
    return chars.size() == 12 && chars[0] == "I" && chars[1] == "N" && chars[2] == "E" && chars[7] == "0" &&
           chars[8] == "1";
}

bool isNSESeries(std::string_view type) {
    return std::find(UpstoxCatalog::nseSeries.begin(), UpstoxCatalog::nseSeries.end(), type) !=
           UpstoxCatalog::nseSeries.end();
}

// Decides on the decoded segment, since the prefilter only saw that the bytes occur somewhere in
// the element. Indices pass unconditionally, an NSE share needs a listed series, and a BSE share
// needs an Indian equity ISIN that NSE has not already supplied. A missing type or ISIN rejects
// the share.
bool isAccepted(const UpstoxCatalog::Entry& entry, const std::unordered_set<std::string>& skippedISINs) {
    const std::string& segment = entry.segment;
    if (segment == "NSE_INDEX" || segment == "BSE_INDEX")
        return true;
    if (segment == "NSE_EQ")
        return entry.instrumentType && isNSESeries(*entry.instrumentType);
    if (segment == "BSE_EQ")
        return entry.isin && isIndianEquityISIN(*entry.isin) && !skippedISINs.contains(*entry.isin);
    return false;
}

// True when nothing is in lower case, so a text of digits or an empty one counts as capitals too.
bool isWrittenInCapitals(const std::string& text) {
    if (isASCII(text))
        return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return UnicodeText::uppercased(text) == text;
}

std::string displayName(const UpstoxCatalog::Entry& entry) {
    // A non-blank short name is used with its own capitalisation. Only the fallback, the full name
    // or else the trading symbol, is recapitalised, and only when it is all capitals, so
    // mixed-case spelling survives.
    if (entry.shortName) {
        std::string shortName = UnicodeText::trimmedSpaces(*entry.shortName);
        if (!shortName.empty())
            return shortName;
    }
    std::string name = UnicodeText::trimmedSpaces(entry.name ? *entry.name : entry.tradingSymbol);
    return isWrittenInCapitals(name) ? UnicodeText::capitalized(name) : name;
}

std::optional<UpstoxInstrument> instrument(const UpstoxCatalog::Entry& entry,
                                           const std::unordered_set<std::string>& skippedISINs) {
    // Trimming comes before the empty test so that a symbol of nothing but spaces is rejected as
    // well.
    std::string symbol = UnicodeText::trimmedSpaces(entry.tradingSymbol);
    if (symbol.empty() || !isAccepted(entry, skippedISINs))
        return std::nullopt;
    return UpstoxInstrument{
        .symbol = std::move(symbol),
        .name = displayName(entry),
        .key = entry.instrumentKey,
        .decimals = 2,
    };
}

// Letters, marks and digits make up the words of a name.
bool isWordCharacter(UChar32 c) {
    // Marks are included because combining signs, such as the vowel signs of Indic scripts, would
    // otherwise split a word in the middle.
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool isWordCharacterASCII(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A text seen upper-cased. ASCII texts, nearly all of the catalogue, are
// compared byte by byte without a copy; others are upper-cased once.
class UpperText {
public:
    // An ASCII text is only viewed, so the caller's string must outlive this object.
    explicit UpperText(std::string_view text)
        : m_text(text)
        , m_ascii(isASCII(text)) {
        if (!m_ascii) {
            m_storage = UnicodeText::uppercased(text);
            m_text = m_storage;
        }
    }
    // For a non-ASCII text m_text points into this object's own m_storage; a memberwise copy would
    // keep viewing the source's storage.
    UpperText(const UpperText&) = delete;
    UpperText& operator=(const UpperText&) = delete;

    bool equals(std::string_view upper) const {
        return m_text.size() == upper.size() && startsWith(upper, 0);
    }

    bool startsWith(std::string_view upper, size_t offset = 0) const {
        // `offset` must not exceed the text's length, or the unsigned subtraction wraps around and
        // the check passes.
        if (m_text.size() - offset < upper.size())
            return false;
        if (!m_ascii)
            return m_text.compare(offset, upper.size(), upper) == 0;
        // Only the text's side is folded here, so `upper` must arrive already upper-cased.
        for (size_t i = 0; i < upper.size(); ++i)
            if (upperASCII(m_text[offset + i]) != upper[i])
                return false;
        return true;
    }

    // Whether a word starts with `upper`, itself made of word characters only:
    // then bytes that match lie inside the word they start.
    bool hasWordStartingWith(std::string_view upper) const {
        if (m_ascii) {
            for (size_t i = 0; i < m_text.size(); ++i) {
                // In "Reliance Industries" words start at 0 and 9, so "IND" is found but "DUS" is
                // not.
                const bool startsWord =
                    isWordCharacterASCII(m_text[i]) && (i == 0 || !isWordCharacterASCII(m_text[i - 1]));
                if (startsWord && startsWith(upper, i))
                    return true;
            }
            return false;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_text.data());
        const auto length = static_cast<int32_t>(m_text.size());
        bool previousInWord = false;
        for (int32_t i = 0; i < length;) {
            const int32_t start = i;
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            // A broken byte gives a negative c and counts as a separator, so a word may start
            // right after it.
            const bool inWord = c >= 0 && isWordCharacter(c);
            if (inWord && !previousInWord && startsWith(upper, static_cast<size_t>(start)))
                return true;
            previousInWord = inWord;
        }
        return false;
    }

private:
    std::string_view m_text;
    bool m_ascii;
    std::string m_storage;
};

bool isWordOnly(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || !isWordCharacter(c))
            return false;
    }
    return true;
}

// The kind of match of an instrument (0 exact symbol ... 3 word of the name),
// or none.
std::optional<int> matchKind(const UpstoxInstrument& instrument, std::string_view query, bool queryIsWord) {
    // Tests run from best to worst and the first success decides, so an instrument gets one kind
    // only. The name is prepared after both symbol tests fail, which spares upper-casing a
    // non-ASCII name needlessly.
    const UpperText symbol(instrument.symbol);
    if (symbol.equals(query))
        return 0;
    if (symbol.startsWith(query))
        return 1;
    const UpperText name(instrument.name);
    if (name.startsWith(query))
        return 2;
    // The word test relies on a query made of word characters only. A query such as "TATA MO"
    // holds a space and can match through the three earlier kinds alone.
    if (queryIsWord && name.hasWordStartingWith(query))
        return 3;
    return std::nullopt;
}

} // namespace

std::vector<UpstoxInstrument> UpstoxCatalog::instruments(std::string_view nseGzip, std::string_view bseGzip) {
    std::vector<UpstoxInstrument> catalogue = instrumentsFromGzip(nseGzip, Skipping{});
    Skipping skipping;
    for (const auto& instrument : catalogue) {
        // Indices have no ISIN but still reserve their symbol below.
        if (auto isin = instrument.isin())
            skipping.isins.insert(std::move(*isin));
        skipping.symbols.insert(instrument.symbol);
    }
    std::vector<UpstoxInstrument> bse = instrumentsFromGzip(bseGzip, skipping);
    catalogue.insert(catalogue.end(), std::make_move_iterator(bse.begin()),
                     std::make_move_iterator(bse.end()));
    return catalogue;
}

std::vector<UpstoxInstrument> UpstoxCatalog::instrumentsFromGzip(std::string_view gzip,
                                                                 const Skipping& skipping) {
    std::vector<UpstoxInstrument> kept;
    // Starts from the symbols already taken and grows with each instrument kept, so one set
    // catches clashes with the other list and within this one.
    std::unordered_set<std::string> seenSymbols = skipping.symbols;
    int64_t undecodable = 0;
    JsonElementScanner scanner(maximumEntrySize);

    const JsonElementScanner::Handler handle = [&](std::string_view element) {
        if (!isWanted(element))
            return;
        Entry entry;
        // One undecodable entry costs only itself: both kinds of exception are counted and the
        // stream goes on.
        try {
            entry = Entry::decode(element);
        } catch (const DecodeError&) {
            ++undecodable;
            return;
        } catch (const Json::exception&) {
            ++undecodable;
            return;
        }
        std::optional<UpstoxInstrument> found = instrument(entry, skipping.isins);
        if (!found)
            return;
        // The suffix has to be added before the insert below. With "RELIANCE" taken, a BSE entry
        // becomes "RELIANCE (BSE)"; a further one gets the same text, fails the insert and is
        // dropped. A repeated NSE symbol gets no suffix and is dropped at once.
        if (seenSymbols.contains(found->symbol) && found->exchange() == "BSE")
            found->symbol += bseSuffix;
        if (!seenSymbols.insert(found->symbol).second)
            return;
        kept.push_back(std::move(*found));
    };
    size_t inflated = 0;
    Gunzip::inflate(gzip, chunkSize, [&](std::string_view piece) {
        // The total is checked before the piece is scanned, so text beyond the limit is never
        // parsed. Exactly maximumListSize bytes are still accepted.
        inflated += piece.size();
        if (inflated > maximumListSize)
            throw SourceError::malformed("instrument list larger than " +
                                         formatInteger(static_cast<int64_t>(maximumListSize)) +
                                         " bytes inflated");
        scanner.feed(piece, handle);
    });

    // Read after the last piece, since only then is an element still open known to be cut off.
    const int64_t skipped = undecodable + scanner.oversized() + (scanner.hasUnfinishedElement() ? 1 : 0);
    if (skipped > 0)
        Log::providers().error("Upstox instruments: skipped " + formatInteger(skipped) +
                               " unreadable entries");
    return kept;
}

std::vector<UpstoxInstrument> UpstoxCatalog::search(std::string_view query,
                                                    const std::vector<UpstoxInstrument>& list, size_t limit) {
    const std::string upperQuery = UnicodeText::uppercased(UnicodeText::trimmedSpaces(query));
    if (upperQuery.empty() || limit == 0)
        return {};
    // Depends on the query alone, so it is worked out once rather than for each instrument.
    const bool queryIsWord = isWordOnly(upperQuery);

    // Rank = 2 × kind, plus 1 for a share: indices first within each kind. Each
    // rank keeps its hits in list order, and no rank needs more than `limit`.
    constexpr size_t rankCount = 8;
    // Holds pointers into `list`, which stays unchanged during the call; only the hits returned
    // are copied.
    std::array<std::vector<const UpstoxInstrument*>, rankCount> ranked;
    for (const auto& instrument : list) {
        const std::optional<int> kind = matchKind(instrument, upperQuery, queryIsWord);
        if (!kind)
            continue;
        // A share whose symbol starts with the query has kind 1 and rank 3; an index matched by
        // name prefix has kind 2 and rank 4. The highest rank, 3 × 2 + 1 = 7, fits the eight
        // slots.
        auto& hits = ranked[static_cast<size_t>(2 * *kind + (instrument.isIndex() ? 0 : 1))];
        // A full rank does not end the scan, because a later instrument may still belong to a
        // better rank.
        if (hits.size() < limit)
            hits.push_back(&instrument);
    }

    std::vector<UpstoxInstrument> results;
    for (const auto& hits : ranked)
        for (const UpstoxInstrument* hit : hits) {
            if (results.size() == limit)
                return results;
            results.push_back(*hit);
        }
    return results;
}

} // namespace corvane
