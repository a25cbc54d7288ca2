/*
 * Pins which texts are accepted as absolute URLs, which of those also qualify as web links, and
 * how the parts read back. A URL is obtained by parsing, by joining a base with a path or by
 * decoding JSON; the first two report failure as nullopt, the last by throwing. Percent encoding
 * is tested on its own, as a function on plain text.
 */
#include "engine/base/Url.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Url, ParsesAbsoluteURLsOnly) {
    struct Row {
        const char* text;
        bool url;
        bool webLink;
    };
    const Row rows[] = {
        {"https://example.com", true, true},
        {"HTTP://Example.com:8080/a/b?x=1#top", true, true},
        {"http://127.0.0.1:9/", true, true},
        {"http://[::1]:80/x", true, true},
        {"https://user@example.com/", true, true},
        {"https://a.example/%E2%9C%93", true, true},
        {"ftp://example.com/file", true, false},
        {"mailto:someone@example.com", true, false},
        {"javascript:alert(1)", true, false},
        {"file:///etc/passwd", true, false},
        {"https:///nohost", true, false},
        {"https:", true, false},
        {"example.com/path", false, false},
        {"/relative", false, false},
        {"", false, false},
        {"https://exa mple.com", false, false},
        {"https://example.com/a b", false, false},
        {"https://example.com/%zz", false, false},
        {"https://example.com/%4", false, false},
        {"https://example.com:80a/", false, false},
        {"https://example.com/<script>", false, false},
        {"1http://example.com", false, false},
        {"https://example.com/\xC3\xA9", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Url::parse(row.text).has_value(), row.url);
        EXPECT_EQ(Url::webLink(row.text).has_value(), row.webLink);
    }
}

TEST(Url, Components) {
    // Scheme and host come back in lower case, while path and query keep their spelling, so %7C is
    // not decoded.
    const auto url = Url::parse("HTTPS://User@API.Example.com:8443/v2/x%7Cy?q=1&r=2#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "api.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/v2/x%7Cy");
    EXPECT_EQ(url->query(), "q=1&r=2");
    const auto bare = Url::parse("http://127.0.0.1");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->port(), std::nullopt);
    // A missing path is an empty string, but a missing query is nullopt.
    EXPECT_EQ(bare->path(), "");
    EXPECT_EQ(bare->query(), std::nullopt);
}

TEST(Url, JoinsABaseAddressAndAPath) {
    struct Row {
        const char* base;
        const char* path;
        std::optional<std::string> expected;
    };
    // All slashes at the end of the base are dropped before the path is added, so "8080///" and
    // "/x" give "8080/x". An empty path returns the base unchanged. The joined text must still
    // parse, which is why a space in the path gives nullopt.
    const Row rows[] = {
        {"https://api.example.org", "/v2/status", "https://api.example.org/v2/status"},
        {"https://api.example.org/", "/v2/status", "https://api.example.org/v2/status"},
        {"http://127.0.0.1:8080///", "/x?a=1,2", "http://127.0.0.1:8080/x?a=1,2"},
        {"https://example.org/prefix/", "/ergast/f1/current/",
         "https://example.org/prefix/ergast/f1/current/"},
        {"https://api.example.org", "", "https://api.example.org"},
        {"", "/v2/status", std::nullopt},
        {"not a base", "/v2/status", std::nullopt},
        {"https://api.example.org", "/a b", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.base) + " + " + row.path);
        const auto url = Url::joined(row.base, row.path);
        // Mapping the URL to its text lets one comparison cover both success and failure.
        EXPECT_EQ(url ? std::optional(url->string()) : std::nullopt, row.expected);
    }
}

TEST(Url, PercentEncodingKeepsOnlyUnreserved) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    // Delimiters are encoded too, so the result can stand as one query value without splitting it.
    // A percent sign becomes %25, which means that encoding a text twice changes it again.
    EXPECT_EQ(percentEncode("a b&c+d|e/f?g=h%"), "a%20b%26c%2Bd%7Ce%2Ff%3Fg%3Dh%25");
    EXPECT_EQ(percentEncode("NSE_INDEX|Nifty 50"), "NSE_INDEX%7CNifty%2050");
    // Encoding goes byte by byte, and é is two bytes in UTF-8.
    EXPECT_EQ(percentEncode("é"), "%C3%A9");
}

TEST(Url, JSONIsTheString) {
    EXPECT_EQ(encodeJson(*Url::parse("https://example.com/x")), R"("https://example.com/x")");
    EXPECT_EQ(decodeJson<Url>(R"("https://example.com/x")").string(), "https://example.com/x");
    EXPECT_THROW(decodeJson<Url>(R"("not a url")"), DecodeError);
}

} // namespace
} // namespace corvane
