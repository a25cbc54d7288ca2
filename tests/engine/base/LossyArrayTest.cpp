/*
 * Tests LossyArray, which decodes a JSON array element by element, keeps what decodes and counts
 * the rest in dropped instead of failing as a whole. Small records supply elements that can fail:
 * a missing key or a wrong type throws inside fromJson, and the nearest enclosing LossyArray
 * absorbs it. A value that is no array remains an error. The last test takes the same path through
 * HTTPClient::decode with recorded data.
 */
#include "engine/base/LossyArray.h"

#include "engine/http/HTTPClient.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Row {
    int64_t number = 0;
    std::string name;
    static Row fromJson(const JsonValue& value) {
        return Row{value.get<int64_t>("n"), value.get<std::string>("name")};
    }
    Json toJson() const { return Json{{"n", number}, {"name", name}}; }
    bool operator==(const Row&) const = default;
};

TEST(LossyArray, SkipsAndCountsBrokenElements) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<int64_t> numbers;
        int64_t dropped;
    };
    // In the first case the second element has a string for n and the fourth has no n, which
    // leaves 1, 3 and 5 with two dropped. Elements that aren't objects, a null among them, count
    // as dropped in the same way.
    const Case cases[] = {
        {"two of five broken",
         R"([{"n":1,"name":"a"},{"n":"2","name":"b"},{"n":3,"name":"c"},{"name":"d"},{"n":5,"name":"e"}])",
         {1, 3, 5},
         2},
        {"empty", "[]", {}, 0},
        {"elements of any shape", R"([7,null,"x",[],{"n":9,"name":"i"}])", {9}, 4},
        {"all broken", R"([{},{}])", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lossy = decodeJson<LossyArray<Row>>(c.json);
        std::vector<int64_t> numbers;
        for (const auto& row : lossy.elements)
            numbers.push_back(row.number);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(lossy.dropped, c.dropped);
    }
}

TEST(LossyArray, FailsWhenTheValueIsNoArray) {
    EXPECT_THROW(decodeJson<LossyArray<Row>>(R"({"n":1})"), DecodeError);
    try {
        HTTPClient::decode<LossyArray<Row>>("null");
        FAIL() << "decoded";
    } catch (const SourceError& error) {
        // HTTPClient::decode reports the failure as a SourceError carrying the decoder's
        // description. The path is empty at the top level, so the text ends right after "at ".
        EXPECT_EQ(error, SourceError::malformed("null at "));
    }
}

struct Table {
    std::string title;
    LossyArray<Row> rows;
    static Table fromJson(const JsonValue& value) {
        return Table{value.get<std::string>("title"), value.get<LossyArray<Row>>("rows")};
    }
    Json toJson() const { return Json{{"title", title}}; }
};

TEST(LossyArray, AFailureCostsOnlyTheNearestEnclosingElement) {
    // Table one survives, as its bad row is counted in its own rows. The second fails on its
    // numeric title, and the third because an object is no array even for a LossyArray, which
    // costs the whole table. The outer count is therefore 2 and not 3.
    const char* json = R"([
        {"title":"one","rows":[{"n":1,"name":"a"},{"n":"bad"}]},
        {"title":2,"rows":[]},
        {"title":"three","rows":{"not":"an array"}},
        {"title":"four","rows":[]}
    ])";
    const auto tables = decodeJson<LossyArray<Table>>(json);
    ASSERT_EQ(tables.elements.size(), 2u);
    EXPECT_EQ(tables.dropped, 2);
    EXPECT_EQ(tables.elements[0].title, "one");
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(tables.elements[0].rows.elements, std::vector<Row>{(Row{1, "a"})});
    EXPECT_EQ(tables.elements[0].rows.dropped, 1);
    EXPECT_EQ(tables.elements[1].title, "four");
}

TEST(LossyArray, WrapsAList) {
    const LossyArray<int64_t> wrapped({1, 2});
    EXPECT_EQ(wrapped.elements, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(wrapped.dropped, 0);
}

TEST(LossyArray, ReadsRealIntervalsDroppingLappedGaps) {
    // Lapped cars report gap_to_leader as "+1 LAP" and one row has none: as a
    // list of numeric gaps those rows are dropped, the rest keep their order.
    struct Interval {
        int64_t driver;
        double gap;
        static Interval fromJson(const JsonValue& value) {
            // get<double> doesn't convert text, so a gap such as "+1 LAP" throws here, and so does
            // a missing one; the enclosing LossyArray then skips the row.
            return Interval{value.get<int64_t>("driver_number"), value.get<double>("gap_to_leader")};
        }
        Json toJson() const { return Json{{"driver_number", driver}, {"gap_to_leader", gap}}; }
    };
    const auto intervals = HTTPClient::decode<LossyArray<Interval>>(
        testing::readTestData("realdata/openf1/recorded-2026-miami-race/intervals-excerpt.json"));
    // Kept and dropped add up to the 201 rows of the excerpt, so no row goes uncounted.
    EXPECT_EQ(intervals.elements.size(), 157u);
    EXPECT_EQ(intervals.dropped, 44);
    EXPECT_EQ(intervals.elements.front().driver, 1);
    EXPECT_DOUBLE_EQ(intervals.elements.front().gap, 0.113);
}

} // namespace
} // namespace corvane
