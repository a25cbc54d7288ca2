/*
 * Pins the text form of six display enums. A shared template checks each listing of cases against
 * its expected texts in both directions, and the first test calls it once per enum under a trace
 * naming that enum. The second test goes through JSON, where a text that names no case throws
 * DecodeError instead of giving nullopt.
 */
#include "app/ticker/LaneContent.h"
#include "app/ticker/PinSide.h"
#include "app/ticker/Placement.h"
#include "app/ticker/TakeoverPolicy.h"
#include "app/ticker/ThreadLayout.h"
#include "app/ticker/TickerMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Every case in listing order has the expected raw text, and each text names its
// case back; nothing but the exact text does.
template <class E, size_t N>
void expectCases(const std::array<E, N>& cases, const std::vector<std::string>& texts) {
    // A length mismatch has to leave the function here, because the loop indexes texts by the size
    // of the array.
    ASSERT_EQ(cases.size(), texts.size());
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(rawValue(cases[i]), texts[i]);
        EXPECT_EQ(fromRawValue<E>(std::string_view(texts[i])), cases[i]);
        std::string upper = texts[i];
        // toupper is undefined for negative char values, hence the cast. "scroll" becomes
        // "Scroll", which must not parse. Indexing [0] requires each expected text to be
        // non-empty.
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        EXPECT_EQ(fromRawValue<E>(std::string_view(upper)), std::nullopt);
        EXPECT_EQ(fromRawValue<E>(std::string_view(texts[i] + " ")), std::nullopt);
    }
    EXPECT_EQ(fromRawValue<E>(std::string_view("")), std::nullopt);
}

TEST(DisplayChoicesTest, EachChoiceListsItsCasesInOrderUnderTheirExactTexts) {
    {
        SCOPED_TRACE("TickerMode");
        expectCases(allTickerModes, {"scroll", "page", "pinned"});
    }
    {
        SCOPED_TRACE("ThreadLayout");
        expectCases(allThreadLayouts, {"single", "split"});
    }
    {
        SCOPED_TRACE("LaneContent");
        expectCases(allLaneContents, {"everything", "sports", "markets"});
    }
    {
        SCOPED_TRACE("PinSide");
        expectCases(allPinSides, {"left", "right"});
    }
    {
        SCOPED_TRACE("TakeoverPolicy");
        expectCases(allTakeoverPolicies, {"pinned", "allMajor", "off"});
    }
    {
        SCOPED_TRACE("Placement");
        expectCases(allPlacements, {"band", "belowNotch"});
    }
}

TEST(DisplayChoicesTest, JsonHoldsTheRawTextAndRefusesAnyOther) {
    EXPECT_EQ(toJson(TakeoverPolicy::allMajor), Json("allMajor"));
    EXPECT_EQ(decodeJson<TickerMode>(R"("page")"), TickerMode::page);
    EXPECT_THROW(decodeJson<TickerMode>(R"("Scroll")"), DecodeError);
    EXPECT_THROW(decodeJson<LaneContent>(R"("all")"), DecodeError);
}

} // namespace
} // namespace corvane
