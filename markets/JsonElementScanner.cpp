#include "markets/JsonElementScanner.h"

#include <array>

namespace corvane {

namespace {

// Bytes that change the scanner's state, outside and inside a string. Runs of
// other bytes are copied in one step.
constexpr std::array<bool, 256> stopTable(std::string_view stops) {
    std::array<bool, 256> table{};
    for (char c : stops)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr auto structural = stopTable("\"[]{}");
constexpr auto stringStops = stopTable("\"\\");

} // namespace

JsonElementScanner::JsonElementScanner(size_t maximumElementSize)
    : m_maximumElementSize(maximumElementSize) {}

void JsonElementScanner::append(const char* bytes, size_t count) {
    if (m_overflowed)
        return;
    if (m_element.size() + count > m_maximumElementSize) {
        m_overflowed = true;
        m_element.clear();
        return;
    }
    m_element.append(bytes, count);
}

void JsonElementScanner::feed(std::string_view bytes, const Handler& handler) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        // Inside an element, skip to the next byte that matters and keep the run.
        if (m_depth > 1 && !m_escape) {
            const auto& stops = m_inString ? stringStops : structural;
            const char* run = p;
            while (run != end && !stops[static_cast<unsigned char>(*run)])
                ++run;
            append(p, static_cast<size_t>(run - p));
            p = run;
            if (p == end)
                return;
        }

        const char c = *p++;
        const int64_t depth = m_depth;
        if (depth > 1)
            append(&c, 1);
        if (m_inString) {
            if (m_escape)
                m_escape = false;
            else if (c == '"')
                m_inString = false;
            else if (c == '\\')
                m_escape = true;
            continue;
        }
        switch (c) {
        case '"':
            m_inString = depth > 1;
            break;
        case '{':
            if (depth == 1) {
                m_element.assign(1, '{');
                m_overflowed = false;
            }
            m_depth = depth + 1;
            break;
        case '[':
            m_depth = depth + 1;
            break;
        case '}':
            m_depth = depth - 1;
            if (m_depth == 1) {
                if (m_overflowed)
                    ++m_oversized;
                else
                    handler(m_element);
                m_element.clear();
                m_overflowed = false;
            }
            break;
        case ']':
            m_depth = depth - 1;
            break;
        default:
            break;
        }
    }
}

} // namespace corvane
