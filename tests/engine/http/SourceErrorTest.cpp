/*
 * Pins the text and the equality of SourceError. The text names the case followed by its payload,
 * and what() has to give the same words as description(). Since another part of the program reads
 * the status out of that text, its form is a contract and not just log output. A German process
 * locale is set for the table, so a locale-aware delay would show a decimal comma.
 */
#include "engine/http/SourceError.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SourceError, DescriptionsAreTheCaseWithItsPayload) {
    const testing::ProcessLocaleGuard german("de_DE.UTF-8");
    struct Row {
        const char* name;
        SourceError error;
        const char* expected;
    };
    const Row rows[] = {
        {"http", SourceError::http(503), "http(status: 503)"},
        {"unauthorized", SourceError::unauthorized(), "unauthorized"},
        {"rate limited without a delay", SourceError::rateLimited(std::nullopt),
         "rateLimited(retryAfter: nil)"},
        {"rate limited with a delay", SourceError::rateLimited(30),
         "rateLimited(retryAfter: Optional(30.0))"},
        {"fractional delay", SourceError::rateLimited(0.5), "rateLimited(retryAfter: Optional(0.5))"},
        {"round large delay", SourceError::rateLimited(100000),
         "rateLimited(retryAfter: Optional(100000.0))"},
        {"tiny delay", SourceError::rateLimited(0.0001), "rateLimited(retryAfter: Optional(0.0001))"},
        {"huge delay", SourceError::rateLimited(1e20),
         "rateLimited(retryAfter: Optional(100000000000000000000.0))"},
        {"network", SourceError::network("Timeout was reached (api.example.com)"),
         R"~(network("Timeout was reached (api.example.com)"))~"},
        {"malformed", SourceError::malformed("missing id at events.Index 2"),
         R"(malformed("missing id at events.Index 2"))"},
        {"quotes and backslashes", SourceError::network(R"(say "hi" \ bye)"),
         R"(network("say \"hi\" \\ bye"))"},
        {"control characters", SourceError::malformed("a\nb\tc\x01"), R"(malformed("a\nb\tc\u{1}"))"},
        {"empty text", SourceError::network(""), R"(network(""))"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.error.description(), row.expected);
        // EXPECT_STREQ compares the characters; comparing two C strings with EXPECT_EQ would
        // compare pointers.
        EXPECT_STREQ(row.error.what(), row.expected);
    }
}

TEST(SourceError, TheHTTPStatusIsTheFirstRunOfDigits) {
    // The panel reads the status as the first digits of the text.
    const std::string text = SourceError::http(404).description();
    // "http(status: 404)" has no digit before the status, so three characters from here are the
    // code. A digit added to the wording ahead of it would break that reader.
    const auto first = text.find_first_of("0123456789");
    EXPECT_EQ(text.substr(first, 3), "404");
}

TEST(SourceError, EqualityIsCaseAndPayload) {
    EXPECT_EQ(SourceError::http(500), SourceError::http(500));
    EXPECT_NE(SourceError::http(500), SourceError::http(502));
    EXPECT_EQ(SourceError::rateLimited(std::nullopt), SourceError::rateLimited(std::nullopt));
    // An unknown delay and a delay of zero are different: the first says nothing about when to
    // retry.
    EXPECT_NE(SourceError::rateLimited(std::nullopt), SourceError::rateLimited(0));
    // The same text in two cases is not equal, so the case takes part in the comparison.
    EXPECT_NE(SourceError::network("x"), SourceError::malformed("x"));
    EXPECT_EQ(SourceError::unauthorized(), SourceError::unauthorized());
    EXPECT_TRUE(SourceError::network("x").is<SourceError::Network>());
    // The result of as() is dereferenced directly, which is valid here because the error was built
    // as that case.
    EXPECT_EQ(SourceError::http(418).as<SourceError::HTTP>()->status, 418);
}

} // namespace
} // namespace corvane
