#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// Cuts the objects at the top level of a JSON array out of a byte stream that
// arrives in pieces, without parsing them: a depth count, and string and escape
// flags so that brackets and braces inside strings inside an element never
// count. Each complete object opened at depth 1, from its "{" to its "}", is
// handed out once, in order. Strings are tracked inside elements only (depth 2
// and deeper), where a backslash always takes the next byte with it; the input is
// expected to be an array of objects, and anything else yields at worst pieces
// that do not decode.
//
// An element that lies within one piece is handed out in place; only one that
// spans pieces is copied. An element longer than the maximum is not kept: it is
// counted in oversized() instead of being handed out, so memory stays bounded on
// any input. One scanner reads one document; feed() keeps the state across
// pieces, so an element may span any number of them. Not thread-safe; one
// thread at a time.
class JsonElementScanner {
public:
    // Called with each complete element; the bytes are valid only during the call.
    using Handler = std::function<void(std::string_view element)>;

    explicit JsonElementScanner(size_t maximumElementSize);

    // Scans `bytes`, calling `handler` for every element that ends in them. What
    // the handler throws passes out; the scanner is then unusable.
    void feed(std::string_view bytes, const Handler& handler);

    // Elements dropped so far for being longer than the maximum.
    int64_t oversized() const { return m_oversized; }
    // Whether an element has begun and not yet ended: at the end of a document,
    // one that never closes.
    bool hasUnfinishedElement() const { return m_carrying; }

private:
    // Runs through the inside of an element (depth 2 and deeper) up to the
    // bracket or brace that brings the depth back to 1, returning where it is;
    // `end` when the piece ends first.
    const char* scanInside(const char* p, const char* end);
    // Keeps the part of the current element that lies in this piece.
    void carry(std::string_view part);
    void finish(std::string_view element, const Handler& handler);

    size_t m_maximumElementSize;
    int64_t m_depth = 0;
    bool m_inString = false;
    bool m_escape = false; // the next byte is escaped
    // The element under way began in an earlier piece: its bytes so far are in
    // m_carried, unless it grew past the maximum (m_overflowed).
    bool m_carrying = false;
    bool m_overflowed = false;
    std::string m_carried;
    int64_t m_oversized = 0;
};

} // namespace corvane
