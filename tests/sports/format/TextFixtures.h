#pragma once

#include "engine/items/FormatContext.h"
#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"
#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// Readable failures for segment lists.
inline void PrintTo(const TextSegment& segment, std::ostream* out) {
    *out << (segment.emphasis == TextSegment::Emphasis::primary ? "P" : "S") << "\"" << segment.text << "\"";
}

namespace testing {

inline TextSegment P(std::string text) {
    return TextSegment(std::move(text), TextSegment::Emphasis::primary);
}
inline TextSegment S(std::string text) {
    return TextSegment(std::move(text), TextSegment::Emphasis::secondary);
}

inline SportEvent makeEvent(Sport sport, const std::vector<std::string>& codes, EventStatus status,
                            Score score = Score::none()) {
    SportEvent event{
        .id = "event",
        .sport = sport,
        .competition = "Competition",
        .status = std::move(status),
        .score = std::move(score),
        .updatedAt = Instant(700000000),
        .source = "demo",
    };
    for (const auto& code : codes)
        event.participants.push_back(Participant{.id = code, .name = code + " name", .code = code});
    return event;
}

// A process locale a text test runs under; printed by its short name so the test
// names read ".../C" and ".../de_DE".
struct ProcessLocale {
    const char* name;
    const char* shortName;
};

inline void PrintTo(const ProcessLocale& locale, std::ostream* out) {
    *out << locale.shortName;
}

// Every text test runs twice: in the C locale and with the process locale German,
// as Qt leaves it in the application, where printf would write "1,2".
class ProcessLocaleTest : public ::testing::TestWithParam<ProcessLocale> {
protected:
    void SetUp() override {
        m_guard.emplace(GetParam().name);
        ASSERT_TRUE(m_guard->applied()) << "locale " << GetParam().name << " is not installed";
    }
    void TearDown() override { m_guard.reset(); }

private:
    std::optional<ProcessLocaleGuard> m_guard;
};

} // namespace testing
} // namespace corvane

#define CORVANE_TEXT_TEST_LOCALES(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(ProcessLocale, Suite,                                                           \
                             ::testing::Values(::corvane::testing::ProcessLocale{"C", "C"},                  \
                                               ::corvane::testing::ProcessLocale{"de_DE.UTF-8", "de_DE"}))
