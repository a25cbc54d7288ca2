#include "markets/upstox/UpstoxJson.h"

namespace corvane {

Upstox::Prices::Entry Upstox::Prices::Entry::fromJson(const JsonValue& value) {
    return Entry{
        .lastPrice = value.get<double>("last_price"),
        .instrumentToken = value.get<std::string>("instrument_token"),
        .previousClose = value.getOptional<double>("cp"),
    };
}

Upstox::Prices Upstox::Prices::fromJson(const JsonValue& value) {
    Prices prices;
    for (const auto& [name, member] : value["data"].members()) {
        try {
            prices.entries.push_back(Entry::fromJson(member));
        } catch (const DecodeError&) {
            ++prices.dropped;
        }
    }
    return prices;
}

Upstox::Status::Body Upstox::Status::Body::fromJson(const JsonValue& value) {
    return Body{.status = value.get<std::string>("status")};
}

Upstox::Status Upstox::Status::fromJson(const JsonValue& value) {
    return Status{.data = value.get<Body>("data")};
}

Upstox::ListEntry Upstox::ListEntry::fromJson(const JsonValue& value) {
    value.requireObject();
    return ListEntry{
        .segment = value.get<std::string>("segment"),
        .name = value.getOptional<std::string>("name"),
        .isin = value.getOptional<std::string>("isin"),
        .instrumentType = value.getOptional<std::string>("instrument_type"),
        .instrumentKey = value.get<std::string>("instrument_key"),
        .tradingSymbol = value.get<std::string>("trading_symbol"),
        .shortName = value.getOptional<std::string>("short_name"),
    };
}

namespace {

// Reads a flat object of the lists in one pass, or gives up (nullopt) wherever
// the full reader might see it differently, leaving the decision to that reader.
// What it accepts is valid JSON that the full reader decodes to the same entry.
class FlatEntryReader {
public:
    explicit FlatEntryReader(std::string_view text)
        : m_text(text) {}

    std::optional<Upstox::ListEntry> read() {
        if (!take('{'))
            return std::nullopt;
        std::optional<std::string_view> fields[fieldCount];
        bool seen[fieldCount] = {};
        skipSpace();
        if (peek() == '}')
            return std::nullopt; // no required key: the full reader reports it
        for (;;) {
            skipSpace();
            const auto key = plainString();
            skipSpace();
            if (!key || !take(':'))
                return std::nullopt;
            skipSpace();
            const auto value = this->value();
            if (!value)
                return std::nullopt;
            if (const int field = fieldIndex(*key); field >= 0) {
                // A doubled key, or a number or literal where a string belongs.
                if (seen[field] || value->kind == Kind::other)
                    return std::nullopt;
                seen[field] = true;
                if (value->kind == Kind::string)
                    fields[field] = value->text;
            }
            skipSpace();
            if (take(','))
                continue;
            if (take('}') && m_pos == m_text.size())
                break;
            return std::nullopt;
        }
        if (!fields[segment] || !fields[instrumentKey] || !fields[tradingSymbol])
            return std::nullopt;
        const auto text = [&](int field) {
            return std::string(*fields[field]);
        };
        const auto optionalText = [&](int field) -> std::optional<std::string> {
            if (!fields[field])
                return std::nullopt;
            return text(field);
        };
        return Upstox::ListEntry{
            .segment = text(segment),
            .name = optionalText(name),
            .isin = optionalText(isin),
            .instrumentType = optionalText(instrumentType),
            .instrumentKey = text(instrumentKey),
            .tradingSymbol = text(tradingSymbol),
            .shortName = optionalText(shortName),
        };
    }

private:
    enum Field { segment, name, isin, instrumentType, instrumentKey, tradingSymbol, shortName, fieldCount };
    enum class Kind { string, null, other };
    struct Value {
        Kind kind;
        std::string_view text;
    };
    // Longer numbers are left to the full reader, which knows their limits.
    static constexpr size_t longestNumber = 24;

    static int fieldIndex(std::string_view key) {
        static constexpr std::string_view keys[fieldCount] = {
            "segment", "name", "isin", "instrument_type", "instrument_key", "trading_symbol", "short_name"};
        for (int i = 0; i < fieldCount; ++i)
            if (keys[i] == key)
                return i;
        return -1;
    }

    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A string of printable ASCII without escapes.
    std::optional<std::string_view> plainString() {
        if (!take('"'))
            return std::nullopt;
        const size_t start = m_pos;
        for (; m_pos < m_text.size(); ++m_pos) {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return m_text.substr(start, m_pos - 1 - start);
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?, no exponent.
    bool number() {
        const size_t start = m_pos;
        take('-');
        if (take('0')) {
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_pos;
        } else {
            return false;
        }
        if (take('.')) {
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_pos;
        }
        const char next = peek();
        return next != 'e' && next != 'E' && m_pos - start <= longestNumber;
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    std::optional<Value> value() {
        const char c = peek();
        if (c == '"') {
            const auto text = plainString();
            if (!text)
                return std::nullopt;
            return Value{Kind::string, *text};
        }
        if (c == 'n')
            return literal("null") ? std::optional<Value>(Value{Kind::null, {}}) : std::nullopt;
        if ((c == 't' && literal("true")) || (c == 'f' && literal("false")) ||
            ((c == '-' || isDigit(c)) && number()))
            return Value{Kind::other, {}};
        return std::nullopt;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

Upstox::ListEntry Upstox::ListEntry::decode(std::string_view element) {
    if (auto entry = FlatEntryReader(element).read())
        return std::move(*entry);
    return decodeJson<ListEntry>(element);
}

} // namespace corvane
