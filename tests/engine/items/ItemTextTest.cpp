/*
 * Covers text made of runs with an emphasis: how they are built, flattened, encoded and hashed.
 * LineBuilder collects the segments of one line, and ItemText combines such a line with a label, a
 * value and detail lines. Decoding is strict and must invert encoding, while the hash must agree
 * with equality so that an ItemText can be kept in an unordered set.
 */
#include "engine/items/ItemText.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

TEST(LineBuilder, MergesRunsOfOneEmphasisAndDropsEmptyText) {
    struct Row {
        const char* name;
        std::function<void(LineBuilder&)> build;
        TextLine expected;
    };
    const std::vector<Row> rows = {
        {"empty first append", [](LineBuilder& b) { b.primary(""); }, {}},
        {"two primaries merge",
         [](LineBuilder& b) {
             b.primary("IND ");
             b.primary("245/3");
         },
         {{"IND 245/3", E::primary}}},
        {"separator splits",
         [](LineBuilder& b) {
             // Merging looks at neighbours only: the separator between the two primary runs keeps
             // them apart.
             b.primary("IND");
             b.secondary(" · ");
             b.primary("245/3");
         },
         {{"IND", E::primary}, {" · ", E::secondary}, {"245/3", E::primary}}},
        {"empty between equal runs",
         [](LineBuilder& b) {
             b.positive("▲");
             // An append without text must neither add a segment nor end the current run, so the
             // two positive parts still become "▲1%".
             b.secondary("");
             b.positive("1%");
         },
         {{"▲1%", E::positive}}},
        {"negative after positive",
         [](LineBuilder& b) {
             b.positive("a");
             b.negative("b");
         },
         {{"a", E::positive}, {"b", E::negative}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LineBuilder builder;
        row.build(builder);
        EXPECT_EQ(builder.segments(), row.expected);
    }
}

TEST(ItemText, PlainJoinsTheLineOnly) {
    // Label, value and details are filled in so that they would show up if plain() picked up more
    // than the line.
    ItemText text{{{"India", E::primary}, {" · ", E::secondary}, {"245/3", E::primary}},
                  "IND",
                  "245/3",
                  {{{"detail", E::secondary}}}};
    EXPECT_EQ(text.plain(), "India · 245/3");
    EXPECT_EQ(ItemText{}.plain(), "");
}

TEST(ItemText, JSONRequiresEveryKey) {
    // An empty details array is accepted, whereas the first document below, which lacks the key,
    // is rejected. The other two have an unknown emphasis and a segment without one.
    const auto decoded = decodeJson<ItemText>(
        R"({"line":[{"text":"A","emphasis":"secondary"}],"label":"L","value":"V","details":[]})");
    EXPECT_EQ(decoded.line, (TextLine{{"A", E::secondary}}));
    EXPECT_TRUE(decoded.details.empty());

    for (const char* bad : {
             R"({"line":[],"label":"L","value":"V"})",
             R"({"line":[{"text":"A","emphasis":"bold"}],"label":"L","value":"V","details":[]})",
             R"({"line":[{"text":"A"}],"label":"L","value":"V","details":[]})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<ItemText>(bad), DecodeError);
    }
}

TEST(ItemText, RoundTrip) {
    // The second detail line has no segments and must survive the round trip as a line of its own.
    const ItemText text{{{"A", E::primary}, {"+1", E::positive}}, "L", "V", {{{"x", E::negative}}, {}}};
    EXPECT_EQ(decodeJson<ItemText>(encodeJson(text)), text);
    EXPECT_EQ(encodeJson(TextSegment("A", E::negative)), R"({"text":"A","emphasis":"negative"})");
}

TEST(ItemText, HashesOverAllFourFields) {
    const ItemText base{{{"IND", E::primary}, {" · ", E::secondary}}, "IND", "245/3", {{{"a", E::primary}}}};
    EXPECT_EQ(std::hash<ItemText>{}(base), std::hash<ItemText>{}(ItemText(base)));

    struct Row {
        const char* name;
        std::function<void(ItemText&)> change;
    };
    const std::vector<Row> rows = {
        {"line text",
         [](ItemText& t) {
             t.line[0].text = "AUS";
         }},
        {"line emphasis",
         [](ItemText& t) {
             t.line[0].emphasis = E::positive;
         }},
        {"line split in two",
         [](ItemText& t) {
             // The joined text and the emphases stay the same and only the segment boundaries
             // move, so a hash over the flattened text would miss this.
             t.line = {{"IND", E::primary}, {" ", E::secondary}, {"· ", E::secondary}};
         }},
        {"label",
         [](ItemText& t) {
             t.label = "AUS";
         }},
        {"label and value swapped",
         [](ItemText& t) {
             // The same two strings in exchanged places: the hash has to depend on position.
             std::swap(t.label, t.value);
         }},
        {"value",
         [](ItemText& t) {
             t.value = "245/4";
         }},
        {"details emptied",
         [](ItemText& t) {
             t.details.clear();
         }},
        {"an empty detail line more",
         [](ItemText& t) {
             t.details.push_back({});
         }},
        {"the detail run moved to the line",
         [](ItemText& t) {
             // The run is copied before its old line is cleared. One empty detail line remains, so
             // the number of detail lines is unchanged.
             t.line.push_back(t.details[0][0]);
             t.details[0].clear();
         }},
    };
    std::unordered_set<ItemText> seen{base};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ItemText changed = base;
        row.change(changed);
        // Stops the test if a row changed nothing, since the hash comparison would then be
        // meaningless.
        ASSERT_NE(changed, base);
        EXPECT_NE(std::hash<ItemText>{}(changed), std::hash<ItemText>{}(base));
        // The set grows with each row, so a change must differ from the base and from all earlier
        // rows; inserting it again must find the stored copy.
        EXPECT_TRUE(seen.insert(changed).second);
        EXPECT_FALSE(seen.insert(changed).second);
    }
}

} // namespace
} // namespace corvane
