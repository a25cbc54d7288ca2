/*
 * Turns an error case into its text once, at construction, and stores the text beside the case.
 * The public constructors wrap their case in the variant and delegate to the private one, which
 * calls describe; messages pass through quotedDescription on the way. Reading the text later only
 * hands out the stored string and formats nothing.
 */
#include "engine/http/SourceError.h"

#include "engine/base/Numbers.h"

namespace corvane {

namespace {

// The overload is picked by the case held; a case added to Value without an overload here does not
// compile.
std::string describe(const SourceError::Value& value) {
    struct Visitor {
        std::string operator()(const SourceError::RateLimited& e) const {
            if (!e.retryAfter)
                return "rateLimited(retryAfter: nil)";
            return "rateLimited(retryAfter: Optional(" + formatShortest(*e.retryAfter) + "))";
        }
        std::string operator()(const SourceError::HTTP& e) const {
            return "http(status: " + formatInteger(e.status) + ")";
        }
        std::string operator()(const SourceError::Network& e) const {
            return "network(" + quotedDescription(e.message) + ")";
        }
        std::string operator()(const SourceError::Malformed& e) const {
            return "malformed(" + quotedDescription(e.message) + ")";
        }
        std::string operator()(const SourceError::Unauthorized&) const { return "unauthorized"; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

// The text is made from m_value, not from the moved-from parameter. This relies on m_value being
// declared before m_description, since members are initialised in declaration order.
SourceError::SourceError(Value value)
    : m_value(std::move(value))
    , m_description(describe(m_value)) {}

SourceError::SourceError(RateLimited v)
    : SourceError(Value(v)) {}
SourceError::SourceError(HTTP v)
    : SourceError(Value(v)) {}
SourceError::SourceError(Network v)
    : SourceError(Value(std::move(v))) {}
SourceError::SourceError(Malformed v)
    : SourceError(Value(std::move(v))) {}
SourceError::SourceError(Unauthorized v)
    : SourceError(Value(v)) {}

std::string quotedDescription(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default: {
            // Unsigned, because where char is signed a UTF-8 byte of 0x80 or above is negative and
            // would pass the < 0x20 test. As it is, such bytes are copied unchanged.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u{";
                if (byte >= 0x10)
                    out += hex[byte >> 4];
                out += hex[byte & 0xF];
                out += '}';
            } else {
                out += c;
            }
        }
        }
    }
    out += '"';
    return out;
}

} // namespace corvane
