/*
 * Compares the identity of each of the four providers with its expected id, capabilities, rate
 * limit, credit and sports. A table covers what all of them share, and single checks after the
 * loop cover the credit text and the sets of sports.
 */
#include "sports/providers/ProviderIdentity.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ProviderIdentity, FixedValuesOfTheFourProviders) {
    struct Row {
        const ProviderIdentity& identity;
        const char* id;
        int64_t capabilities;
        RateLimit rateLimit;
        bool credited;
    };
    // Capabilities are sums of bits: 7 is live 1, upcoming 2 and standings 4; 14 is upcoming,
    // standings and search 8; 3 is live and upcoming.
    const Row rows[] = {
        {ProviderIdentity::demo(), "demo", 7, RateLimit::unlimited(), false},
        {ProviderIdentity::apify(), "apify", 7, RateLimit::unlimited(), true},
        {ProviderIdentity::jolpica(), "jolpica", 14, RateLimit{.perSecond = 4, .perHour = 500}, true},
        {ProviderIdentity::openF1(), "openf1", 3, RateLimit{.perSecond = 3, .perMinute = 30}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.identity.id, SourceID(row.id));
        EXPECT_EQ(row.identity.capabilities.rawValue, row.capabilities);
        EXPECT_EQ(row.identity.rateLimit, row.rateLimit);
        EXPECT_EQ(row.identity.attribution.has_value(), row.credited);
        // A credit may be text without a link, as for apify, so only a link that is present is
        // checked.
        if (row.identity.attribution && row.identity.attribution->url) {
            EXPECT_TRUE(row.identity.attribution->url->isWebLink());
        }
    }
    EXPECT_EQ(ProviderIdentity::apify().attribution->text, "Scores: BBC Sport, ESPN");
    EXPECT_FALSE(ProviderIdentity::apify().attribution->url);
    EXPECT_EQ(ProviderIdentity::apify().sports,
              (std::set<Sport>{Sport::cricket, Sport::tennis, Sport::football}));
    EXPECT_EQ(ProviderIdentity::jolpica().sports, std::set<Sport>{Sport::f1});
    EXPECT_EQ(ProviderIdentity::openF1().sports, std::set<Sport>{Sport::f1});
    // Sets compare without regard to the order in which the sports are listed.
    EXPECT_EQ(ProviderIdentity::demo().sports,
              (std::set<Sport>{Sport::cricket, Sport::tennis, Sport::f1, Sport::football}));
}

} // namespace
} // namespace corvane
