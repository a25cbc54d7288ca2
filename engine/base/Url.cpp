/*
 * Checks a text once and keeps it whole; the accessors split it again on demand. The constructor
 * is private and parse() is what calls it, with joined(), webLink() and fromJson() all going
 * through parse(), so parts() can rely on a scheme and its colon being there. Scheme and host are
 * lower-cased only when read, while the stored text, and so equality and hashing, keeps the letter
 * case as written.
 */
#include "engine/base/Url.h"

#include "engine/base/Numbers.h"

#include <cctype>

namespace corvane {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isAllowedInURL(char c) {
    static constexpr std::string_view delimiters = ":/?#[]@!$&'()*+,;=";
    return isUnreserved(c) || delimiters.find(c) != std::string_view::npos;
}

// Each '%' must have two hex digits after it: in "a%2" the sign is at 1 and 1 + 2 reaches the size
// 3, so it fails, while "a%2F" passes. Spaces, control characters and non-ASCII bytes fail too.
bool hasValidCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!isAllowedInURL(c)) {
            return false;
        }
    }
    return true;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits an authority into host and port text; false when it is malformed.
bool splitAuthority(std::string_view authority, std::string_view& host, std::string_view& port,
                    bool& hasPort) {
    // User information goes first, since the colon in "user:pw@host" would otherwise be taken for
    // the start of a port.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    hasPort = false;
    // An IPv6 address contains colons itself, so the host ends at the bracket: "[::1]:8080" gives
    // host "::1" and port "8080". Only a port may follow the bracket.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = authority.substr(1, close - 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            hasPort = true;
            port = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = authority.substr(colon + 1);
        }
        if (host.find_first_of("[]") != std::string_view::npos)
            return false;
    }
    if (hasPort) {
        // Five digits keep the number well within an int for port(). An empty port, as in "host:",
        // is accepted.
        if (port.size() > 5)
            return false;
        for (char c : port)
            if (!isDigit(c))
                return false;
    }
    return true;
}

} // namespace

Url::Parts Url::parts() const {
    Parts p;
    std::string_view rest = m_text;
    const auto colon = rest.find(':');
    p.scheme = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        p.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        p.hasQuery = true;
        p.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        p.hasAuthority = true;
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        p.authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    p.path = rest;
    return p;
}

std::optional<Url> Url::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    if (!hasValidCharacters(text))
        return std::nullopt;
    Url url{std::string(text)};
    // The authority is checked through the same split the accessors use. A URL without one, such
    // as "mailto:a", has nothing more to check.
    const Parts p = url.parts();
    if (p.hasAuthority) {
        std::string_view host, port;
        bool hasPort = false;
        if (!splitAuthority(p.authority, host, port, hasPort))
            return std::nullopt;
    }
    return url;
}

std::optional<Url> Url::joined(std::string_view base, std::string_view path) {
    // The path brings its own slash, so one left on the base would double it; several trailing
    // slashes are all dropped.
    while (base.ends_with('/'))
        base.remove_suffix(1);
    return parse(std::string(base) + std::string(path));
}

std::optional<Url> Url::webLink(std::string_view text) {
    auto url = parse(text);
    if (!url || !url->isWebLink())
        return std::nullopt;
    return url;
}

std::string Url::scheme() const {
    return lowered(parts().scheme);
}

std::string Url::host() const {
    const Parts p = parts();
    std::string_view host, port;
    bool hasPort = false;
    if (!p.hasAuthority || !splitAuthority(p.authority, host, port, hasPort))
        return {};
    return lowered(host);
}

std::optional<int> Url::port() const {
    const Parts p = parts();
    std::string_view host, port;
    bool hasPort = false;
    // A colon with nothing after it counts as no port, and no default is filled in from the
    // scheme.
    if (!p.hasAuthority || !splitAuthority(p.authority, host, port, hasPort) || !hasPort || port.empty())
        return std::nullopt;
    if (auto value = parseInteger(port))
        return static_cast<int>(*value);
    return std::nullopt;
}

std::string Url::path() const {
    return std::string(parts().path);
}

std::optional<std::string> Url::query() const {
    const Parts p = parts();
    // A bare "?" gives an empty string, which keeps it distinct from a URL without a query.
    if (!p.hasQuery)
        return std::nullopt;
    return std::string(p.query);
}

bool Url::isWebLink() const {
    const std::string s = scheme();
    return (s == "http" || s == "https") && !host().empty();
}

Url Url::fromJson(const JsonValue& value) {
    const auto text = value.get<std::string>();
    auto url = parse(text);
    if (!url)
        value.failDataCorrupted("Invalid URL string.");
    // The dereference below depends on this call not returning.
    return *url;
}

// '%' is escaped as well, so text that is already encoded gets encoded twice: "%20" becomes
// "%2520". Pass raw text, one component at a time, because "/" and "?" are escaped too.
std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            // A plain char may be negative, which would make the table index negative. The byte
            // 0xC3 gives high half 12 and low half 3, so "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace corvane
