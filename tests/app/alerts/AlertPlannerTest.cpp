/*
 * Checks how AlertPlanner turns a batch of item changes into notes: which changes are told, in
 * what order and words, and how long an item then stays quiet. Planning times are passed in, so no
 * test waits on a real clock. The quiet period and the pruning both show in lastSent, which
 * notes() updates and the tests read back. The tests of wording call the static note() directly
 * and so leave that map alone.
 */
#include "app/alerts/AlertPlanner.h"

#include "markets/MarketVocabulary.h"
#include "sports/items/SportsIdentifiers.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

// The default label, value and link come back in the expected titles, bodies and links below, so
// changing one here changes what those tests must expect.
TickerItem item(const std::string& id, const std::string& label = "IND v AUS",
                const std::string& value = "245/3") {
    TickerItem out;
    out.id = id;
    out.source = "apify";
    out.category = "sports";
    out.text.label = label;
    out.text.value = value;
    out.text.line = {{label + " ", E::primary}, {value, E::secondary}};
    out.link = Url::webLink("https://example.com/" + id);
    return out;
}

// Title and summary default to none, which makes the note fall back on a word for the kind and on
// the item's value.
ItemChange minorChange(const std::string& itemID, const ChangeKind& kind,
                       std::optional<std::string> title = std::nullopt,
                       std::optional<std::string> summary = std::nullopt) {
    return ItemChange{.itemID = itemID,
                      .kind = kind,
                      .isMajor = false,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

ItemChange majorChange(const std::string& itemID, const ChangeKind& kind,
                       std::optional<std::string> title = std::nullopt,
                       std::optional<std::string> summary = std::nullopt) {
    return ItemChange{.itemID = itemID,
                      .kind = kind,
                      .isMajor = true,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

// A note's thread is its item's id, so the list tells which items got a note and in what order.
std::vector<std::string> threads(const std::vector<AlertNote>& notes) {
    std::vector<std::string> out;
    for (const auto& note : notes)
        out.push_back(note.thread);
    return out;
}

class AlertPlannerTest : public ::testing::Test {
protected:
    // Holds the kinds these tests send, not the whole table: innings, break point and standings
    // changes are absent and would give no note with this set.
    const std::set<ChangeKind> every{changeKind::wicket,     changeKind::boundary, changeKind::goal,
                                     changeKind::priceMove,  ChangeKind::started,  ChangeKind::finished,
                                     changeKind::leadChange, changeKind::setWon};
    const std::vector<TickerItem> items{item("a"), item("b"), item("c")};
    // Times count in seconds, so t0 + 30 is half a minute later.
    const Instant t0{700'000'000};
    AlertPlanner planner;
};

TEST_F(AlertPlannerTest, EachItemStaysQuietForAMinuteAfterItsNote) {
    struct Row {
        const char* name;
        double later;
        bool notesAgain;
    };
    const Row rows[] = {
        {"same update", 0, false},
        {"59.9 s later", 59.9, false},
        {"exactly 60 s later", 60, true},
        {"two minutes later", 120, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Hides the fixture's planner, so that each row starts with an empty lastSent and no quiet
        // period left by the row before.
        AlertPlanner planner;
        ASSERT_EQ(planner.notes({minorChange("a", changeKind::wicket)}, items, every, t0).size(), 1u);
        // The second change of "a" is of another kind, which shows that the quiet period belongs
        // to the item and not to the kind. "b" has had no note yet and must get one in each row.
        const auto again =
            planner.notes({minorChange("a", changeKind::goal), minorChange("b", changeKind::goal)}, items,
                          every, t0 + row.later);
        const std::vector<std::string> expected =
            row.notesAgain ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"b"};
        EXPECT_EQ(threads(again), expected);
        // A change held back must not prolong the quiet period: the time stays at t0 unless a note
        // went out. Otherwise an item that changes all the time would never be heard again.
        EXPECT_EQ(planner.lastSent.at("a"), row.notesAgain ? t0 + row.later : t0);
    }
}

TEST_F(AlertPlannerTest, PrunesOnEveryCallEvenWithoutNotes) {
    planner.notes({minorChange("a", changeKind::wicket)}, items, every, t0);
    // At this moment "a" is only 30 s old, so this call keeps it and both items are held.
    planner.notes({minorChange("b", changeKind::wicket)}, items, every, t0 + 30);
    ASSERT_EQ(planner.lastSent.size(), 2u);

    // Nothing chosen: no note, but "a" (60 s old) is forgotten and "b" (30 s) kept.
    EXPECT_TRUE(planner.notes({minorChange("c", changeKind::wicket)}, items, {}, t0 + 60).empty());
    EXPECT_EQ(planner.lastSent, (std::map<std::string, Instant>{{"b", t0 + 30}}));

    // No change of a chosen kind at all.
    EXPECT_TRUE(
        planner.notes({minorChange("c", changeKind::boundary)}, items, {changeKind::goal}, t0 + 90).empty());
    // "b" was noted at t0 + 30 and is exactly 60 s old here, so it goes as well. The limit is the
    // one at which an item may be noted again.
    EXPECT_TRUE(planner.lastSent.empty());
}

TEST_F(AlertPlannerTest, OneNotePerItemTellingItsFirstMajorChange) {
    struct Row {
        const char* name;
        std::vector<ItemChange> changes;
        std::set<ChangeKind> kinds;
        std::vector<std::string> told; // the kind each note tells, in order
    };
    // Leaves out the wicket, so that a major change can be filtered away before the choice between
    // major and minor is made.
    const std::set<ChangeKind> noWickets{changeKind::boundary, changeKind::goal, ChangeKind::finished};
    // In the row about order, the place of "b" comes from its first change, B1, while its note
    // tells the major B2; so B2 stands before A1.
    const Row rows[] = {
        {"minor then major",
         {minorChange("a", changeKind::boundary, "FOUR"), majorChange("a", changeKind::wicket, "WICKET")},
         every,
         {"Wicket"}},
        {"both minor: the first",
         {minorChange("a", changeKind::boundary, "FOUR"), minorChange("a", changeKind::boundary, "SIX")},
         every,
         {"Four"}},
        {"both major: the first",
         {majorChange("a", changeKind::wicket, "WICKET"), majorChange("a", ChangeKind::finished, "RESULT")},
         every,
         {"Wicket"}},
        {"a major change of a kind not chosen is not told",
         {minorChange("a", changeKind::boundary, "FOUR"), majorChange("a", changeKind::wicket, "WICKET")},
         noWickets,
         {"Four"}},
        {"items in the order of their first kept change",
         {minorChange("b", changeKind::wicket, "B1"), minorChange("a", changeKind::goal, "A1"),
          majorChange("b", changeKind::goal, "B2")},
         every,
         {"B2", "A1"}},
        {"an item not shown gives nothing, its later changes neither",
         {majorChange("x", changeKind::wicket, "X1"), minorChange("a", changeKind::goal, "A1"),
          majorChange("x", changeKind::goal, "X2")},
         every,
         {"A1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlertPlanner planner;
        std::vector<std::string> told;
        // A title reads as the word, the separator and the label, so cutting at the separator
        // leaves the word: "Wicket · IND v AUS" gives "Wicket". The words differ in case from the
        // changes' titles because the planner recases them.
        for (const auto& note : planner.notes(row.changes, items, row.kinds, t0))
            told.push_back(note.title.substr(0, note.title.find(" · ")));
        EXPECT_EQ(told, row.told);
        // An item that is not shown must leave no time behind, or it would start out quiet if it
        // appeared within the next minute.
        EXPECT_FALSE(planner.lastSent.contains("x"));
    }
}

TEST_F(AlertPlannerTest, TitleIsTheWordAndTheItemLabel) {
    struct Row {
        const char* name;
        ItemChange change;
        const char* title;
    };
    // Without a title the kind picks the word, with "Update" for kinds other than a start or a
    // result. A given title is recased word by word, so "full TIME" becomes "Full Time" and "UP
    // 2%" becomes "Up 2%".
    const Row rows[] = {
        {"start without a title", minorChange("a", ChangeKind::started), "Under way · IND v AUS"},
        {"result without a title", minorChange("a", ChangeKind::finished), "Result · IND v AUS"},
        {"any other kind without a title", minorChange("a", changeKind::goal), "Update · IND v AUS"},
        {"title in capitals", minorChange("a", changeKind::leadChange, "LEAD CHANGE"),
         "Lead Change · IND v AUS"},
        {"price move", minorChange("a", changeKind::priceMove, "UP 2%"), "Up 2% · IND v AUS"},
        {"a title wins over the kind's word", minorChange("a", ChangeKind::finished, "full TIME"),
         "Full Time · IND v AUS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AlertPlanner::note(row.change, items[0], t0).title, row.title);
    }
}

TEST_F(AlertPlannerTest, BodyIsTheSummaryWithTheValueUnlessItNamesIt) {
    struct Row {
        const char* name;
        std::optional<std::string> summary;
        std::string value;
        const char* body;
    };
    // The first word of the value decides. "IND" from "IND 245/4 (41.2)" is found in the first
    // summary, which stays as it is; "245/4" is missing from the second, so the whole value is
    // added after a separator. A blank value has no word to look for and must not leave a
    // separator hanging.
    const Row rows[] = {
        {"summary names the value's first word", "Kohli c Smith b Cummins 82 · IND 245/4", "IND 245/4 (41.2)",
         "Kohli c Smith b Cummins 82 · IND 245/4"},
        {"summary without it gets the value", "Kohli c Smith b Cummins 82", "245/4 (41.2)",
         "Kohli c Smith b Cummins 82 · 245/4 (41.2)"},
        {"the test is case-sensitive", "ind closes in", "IND 245", "ind closes in · IND 245"},
        {"leading and double spaces are not words", "in 245/4", "  245/4  (41.2)", "in 245/4"},
        {"a value of spaces leaves the summary alone", "Kohli out", "   ", "Kohli out"},
        {"an empty value leaves the summary alone", "Kohli out", "", "Kohli out"},
        {"no summary: the value", std::nullopt, "2-1", "2-1"},
        {"no summary and no value: the plain line", std::nullopt, "", "IND v AUS "},
        {"empty summary and no value: the plain line", "", "", "IND v AUS "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto shown = item("a");
        shown.text.value = row.value;
        // The line is rebuilt to match the row's value. With an empty value its text is just "IND
        // v AUS " and the body keeps that trailing space.
        shown.text.line = {{"IND v AUS ", E::primary}, {row.value, E::secondary}};
        shown.dot = StatusDot::live; // the dot is the strip's, never the note's
        EXPECT_EQ(
            AlertPlanner::note(majorChange("a", changeKind::wicket, "WICKET", row.summary), shown, t0).body,
            row.body);
    }
}

TEST_F(AlertPlannerTest, NoteIdIsTheItemAndTheWholeSecondsOfThePlanningTime) {
    struct Row {
        double seconds;
        const char* id;
    };
    // The fraction is cut, not rounded: 59.99 gives 59. One planner's notes for an item are at
    // least 60 s apart as time moves on, so whole seconds are enough to tell them apart.
    const Row rows[] = {
        {700'000'000.9, "a@700000000"}, {59.99, "a@59"}, {0, "a@0"}, {-5.5, "a@-5"}, // toward zero
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto note =
            AlertPlanner::note(minorChange("a", changeKind::goal), items[0], Instant(row.seconds));
        EXPECT_EQ(note.id, row.id);
    }

    // An item without a link still gets its note, with no link in it.
    auto unlinked = item("b");
    unlinked.link.reset();
    const auto notes = planner.notes({minorChange("a", changeKind::goal), minorChange("b", changeKind::goal)},
                                     {items[0], unlinked}, every, Instant(1234.5));
    // Stops the test here on a wrong count, since the lines below index both notes.
    ASSERT_EQ(notes.size(), 2u);
    // Compares the whole note: 1234.5 is cut to 1234 in the id, and the body is the item's value
    // because the change has no summary.
    EXPECT_EQ(notes[0], (AlertNote{"a@1234", "Update · IND v AUS", "245/3", "a",
                                   Url::webLink("https://example.com/a")}));
    EXPECT_EQ(notes[1].thread, "b");
    EXPECT_EQ(notes[1].link, std::nullopt);
}

} // namespace
} // namespace corvane
