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
// count. Each complete object, from its "{" to its "}", is handed out once, in
// order. Strings at depth 0 and 1 are not tracked; the input is expected to be an
// array of objects, and anything else yields at worst pieces that do not decode.
//
// An element longer than the maximum is not kept: its bytes are dropped as they
// come and it is counted in oversized() instead of being handed out, so memory
// stays bounded on any input. One scanner reads one document; feed() keeps the
// state across pieces, so an element may span any number of them. Not
// thread-safe; one thread at a time.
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

private:
    void append(const char* bytes, size_t count);

    size_t m_maximumElementSize;
    int64_t m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    bool m_overflowed = false; // the current element passed the maximum
    std::string m_element;
    int64_t m_oversized = 0;
};

} // namespace corvane
