#include "markets/JsonElementScanner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

#if defined(__SSE2__)
// Inside elements the bytes are read 64 at a time as bit masks, one bit per
// byte: escapes and strings are worked out for the whole block with a few
// integer operations, and only the brackets and braces outside strings (a few
// per element) are visited one by one.
constexpr size_t blockSize = 64;

struct BlockMasks {
    uint64_t quotes = 0;
    uint64_t backslashes = 0;
    uint64_t openers = 0; // "{" and "["
    uint64_t closers = 0; // "}" and "]"
};

BlockMasks masks(const char* p) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i openBrace = _mm_set1_epi8('{');
    const __m128i openBracket = _mm_set1_epi8('[');
    const __m128i closeBrace = _mm_set1_epi8('}');
    const __m128i closeBracket = _mm_set1_epi8(']');
    BlockMasks out;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const auto bits = [&](__m128i hits) {
            return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
        };
        out.quotes |= bits(_mm_cmpeq_epi8(bytes, quote));
        out.backslashes |= bits(_mm_cmpeq_epi8(bytes, backslash));
        out.openers |=
            bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, openBrace), _mm_cmpeq_epi8(bytes, openBracket)));
        out.closers |=
            bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, closeBrace), _mm_cmpeq_epi8(bytes, closeBracket)));
    }
    return out;
}

// The bytes taken by a backslash: the byte after each backslash that is not
// itself taken. `carry` says the block's first byte is taken, and on return
// whether the next block's is.
uint64_t escapedBytes(uint64_t backslashes, bool& carry) {
    const uint64_t incoming = carry ? 1 : 0;
    if (backslashes == 0) {
        carry = false;
        return incoming;
    }
    // Runs of backslashes: within a run the first escapes the second, the third
    // the fourth, and so on. Subtracting the run starts from a pattern of odd
    // bits marks, run by run, which backslashes escape (the odd/even trick of
    // simdjson's escape scanner).
    constexpr uint64_t oddBits = 0xAAAAAAAAAAAAAAAAULL;
    const uint64_t potential = backslashes & ~incoming;
    const uint64_t codes = (((potential << 1) | oddBits) - potential) ^ oddBits;
    const uint64_t escaped = codes ^ (backslashes | incoming);
    const uint64_t escaping = codes & backslashes;
    carry = (escaping >> 63) != 0;
    return escaped;
}

// Bit i of the result is the parity of bits 0..i of `bits`.
uint64_t prefixXor(uint64_t bits) {
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
}
#endif

} // namespace

JsonElementScanner::JsonElementScanner(size_t maximumElementSize)
    : m_maximumElementSize(maximumElementSize) {}

void JsonElementScanner::carry(std::string_view part) {
    if (m_overflowed)
        return;
    if (m_carried.size() + part.size() > m_maximumElementSize) {
        m_overflowed = true;
        m_carried.clear();
        return;
    }
    m_carried.append(part);
}

void JsonElementScanner::finish(std::string_view element, const Handler& handler) {
    if (m_overflowed || element.size() > m_maximumElementSize)
        ++m_oversized;
    else
        handler(element);
}

const char* JsonElementScanner::scanInside(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; static_cast<size_t>(end - p) >= blockSize; p += blockSize) {
        const BlockMasks block = masks(p);
        const uint64_t escaped = escapedBytes(block.backslashes, m_escape);
        // Bits from an opening quote up to (not including) its closing quote.
        const uint64_t inString = prefixXor(block.quotes & ~escaped) ^ (m_inString ? ~uint64_t{0} : 0);
        for (uint64_t structure = (block.openers | block.closers) & ~inString & ~escaped; structure != 0;
             structure &= structure - 1) {
            const int at = __builtin_ctzll(structure);
            if ((block.openers >> at) & 1) {
                ++m_depth;
            } else if (--m_depth == 1) {
                // A bracket outside any string: nothing is open or escaped after it.
                m_inString = false;
                m_escape = false;
                return p + at;
            }
        }
        m_inString = (inString >> 63) != 0;
    }
#endif
    for (; p != end; ++p) {
        if (m_escape) {
            m_escape = false;
            continue;
        }
        const char c = *p;
        if (c == '\\') {
            m_escape = true;
            continue;
        }
        if (m_inString) {
            if (c == '"')
                m_inString = false;
            continue;
        }
        switch (c) {
        case '"':
            m_inString = true;
            break;
        case '{':
        case '[':
            ++m_depth;
            break;
        case '}':
        case ']':
            if (--m_depth == 1)
                return p;
            break;
        default:
            break;
        }
    }
    return end;
}

void JsonElementScanner::feed(std::string_view bytes, const Handler& handler) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Where the element under way began, when that was in this piece.
    const char* elementStart = nullptr;
    for (const char* p = begin; p != end; ++p) {
        if (m_depth > 1) {
            p = scanInside(p, end);
            if (p == end)
                break;
            // The depth is back to 1: a "}" ends the element begun there.
            if (*p == '}') {
                if (elementStart)
                    finish(std::string_view(elementStart, static_cast<size_t>(p + 1 - elementStart)),
                           handler);
                else if (m_carrying) {
                    carry(std::string_view(begin, static_cast<size_t>(p + 1 - begin)));
                    finish(m_carried, handler);
                }
            }
            elementStart = nullptr;
            m_carrying = false;
            m_overflowed = false;
            m_carried.clear();
            continue;
        }
        // Between elements nothing but brackets counts.
        switch (*p) {
        case '{':
            if (m_depth == 1) {
                elementStart = p;
                m_carrying = false;
                m_overflowed = false;
                m_carried.clear();
            }
            ++m_depth;
            break;
        case '[':
            ++m_depth;
            break;
        case '}':
        case ']':
            --m_depth;
            break;
        default:
            break;
        }
    }

    // An element still open at the end of the piece is kept for the next one.
    if (elementStart) {
        m_carrying = true;
        carry(std::string_view(elementStart, static_cast<size_t>(end - elementStart)));
    } else if (m_carrying) {
        carry(bytes);
    }
}

} // namespace corvane
