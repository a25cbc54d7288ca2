/*
 * Checks how PanelModel turns source statuses and ticker items into the panel's status lines,
 * credits and rows. The status and row tests pass in a fixed time, and the helpers build their
 * input as offsets from it, so the ages in the expected text never depend on the clock. Tables of
 * cases are run in loops, with SCOPED_TRACE telling which case failed. The later tests cover the
 * steps behind a row: ages and details, pin marks, the split of a market line into name and value,
 * and the cutting of numbered id suffixes.
 */
#include "app/panel/PanelModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// Ages and retry times below are offsets from this instant, which is also what statusLines and
// rows get as the current time.
const Instant now(700000000);

// The display name is derived from the id, so expected lines use that name: "apify" reads "Scores
// feed" and "upstox" reads "Upstox".
SourceInfo source(const char* id, std::optional<std::string> attribution = std::nullopt,
                  std::optional<SourceID> standbyFor = std::nullopt) {
    return {SourceID(id), SourceInfo::nameFor(SourceID(id)), std::move(attribution), std::move(standbyFor)};
}

SourceStatus freshSince(double secondsAgo) {
    SourceStatus status;
    status.lastSuccess = now - secondsAgo;
    return status;
}

// A negative retryIn puts the retry in the past. Without one retryAt is left alone, and
// lastSuccess is never set here.
SourceStatus failing(const char* error, std::optional<double> retryIn = std::nullopt) {
    SourceStatus status;
    status.lastError = error;
    if (retryIn)
        status.retryAt = now + *retryIn;
    return status;
}

TEST(PanelModelTest, DescribesErrorsByTheirCase) {
    struct Row {
        const char* error;
        const char* phrase;
    };
    // The phrase depends on words found inside the error text. The newer schema error also starts
    // with "malformed", so its rule has to win over the general one. A status number is copied as
    // written and may stand before or after "http"; without a number, "http" falls back to the
    // same phrase as an unknown or empty error.
    const Row rows[] = {
        {"unauthorized", "not letting us in right now"},
        {"rateLimited(retryAfter: Optional(30.0))", "asked us to slow down"},
        {"network(\"Timeout was reached (api.example.com)\")", "can't be reached"},
        {"malformed(\"missing id at events.Index 2\")", "sent something unreadable"},
        {"malformed(\"the snapshot's schema version 3 is newer\")", "needs a newer Lumaro"},
        {"http(status: 503)", "server error 503"},
        {"http(status: 404) after 2 tries", "server error 404"},
        {"402 from http", "server error 402"},
        {"http(status: \u0665\u0660\u0663)", "server error \u0665\u0660\u0663"}, // other scripts' digits
        {"http without a status", "isn't answering"},
        {"HTTP(status: 500)", "isn't answering"}, // case matters
        {"network http 500", "can't be reached"}, // first rule wins
        {"", "isn't answering"},
        {"something else", "isn't answering"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(PanelModel::describe(row.error), row.phrase);
    }
}

TEST(PanelModelTest, IntervalsInSecondsThenMinutes) {
    struct Row {
        double seconds;
        const char* text;
    };
    // The unit is chosen before rounding: 89.5 is still under 90 and reads "90 s", while 90 is 1.5
    // minutes and rounds up to "2 min". Likewise 149 / 60 = 2.48 gives 2 and 150 / 60 = 2.5 gives
    // 3. There is no unit above minutes, so an hour is "60 min".
    for (const Row& row :
         {Row{0, "0 s"}, Row{44.5, "45 s"}, Row{45, "45 s"}, Row{89.4, "89 s"}, Row{89.5, "90 s"},
          Row{90, "2 min"}, Row{149, "2 min"}, Row{150, "3 min"}, Row{300, "5 min"}, Row{3600, "60 min"}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(PanelModel::intervalText(row.seconds), row.text);
    }
}

TEST(PanelModelTest, StatusLines) {
    SourceStatus quota;
    quota.lastSuccess = now - 60;
    quota.desiredInterval = 300;
    // One second over the desired interval is enough for the "limited to" line, which says 5 min
    // because 301 / 60 rounds to 5.
    quota.liveInterval = 301;
    quota.remainingToday = 1;
    SourceStatus slightlySlower = quota;
    // A difference of 0.4 s is too small for a "limited to" line. The rest is copied from quota,
    // including the success 60 s ago, so both sources can share one "updated" line.
    slightlySlower.liveInterval = 300.4;
    slightlySlower.remainingToday = 0;
    SourceStatus standingIn = freshSince(30);
    standingIn.isInUse = true;
    SourceStatus standingBy = failing("network(\"down\")");
    // A stand-by that is not in use must not have its error reported, which is why this status
    // also carries one.
    standingBy.isInUse = false;
    ScoresFeedStatus feedTrouble;
    feedTrouble.generatedAt = now - 60;
    // The age of this entry counts from now and not from generatedAt: 300 s gives "last read 5m
    // ago", where the feed's own time would give 4m.
    feedTrouble.sources = {{"bbc-cricket", "BBC cricket", now - 300, std::string("timeout")}};

    const SourceInfo scores = source("apify", "Scores: ESPN");
    const SourceInfo jolpica = source("jolpica");
    const SourceInfo upstox = source("upstox");
    const SourceInfo backup = source("backup", std::nullopt, SourceID("jolpica"));
    // The source it stands in for is never in the list, so the line has to fall back to the bare
    // id "ergast" instead of a display name.
    const SourceInfo orphanBackup = source("backup", std::nullopt, SourceID("ergast"));

    struct Row {
        const char* name;
        PanelStatus status;
        Lines lines;
    };
    // Adding a case copies the status, so a block can go on changing the same variable to build
    // its next case.
    std::vector<Row> rows;
    {
        PanelStatus status;
        status.isDemo = true;
        status.sources = {source("demo")};
        rows.push_back({"demo without statuses", status, {"Demo · scripted data, not live"}});
        // In demo mode neither this success nor the feed trouble below adds a line. Low power,
        // manual refresh and the paused ticker still do, in that order.
        status.statuses = {{SourceID("demo"), freshSince(5)}};
        status.scoresFeed = feedTrouble;
        status.isLowPower = true;
        status.mode = RefreshMode::manual;
        status.isTickerPaused = true;
        rows.push_back({"demo with everything else",
                        status,
                        {"Demo · scripted data, not live", "Low Power Mode · refreshing every 5 min at most",
                         "Manual refresh · right-click to refresh now", "Ticker paused"}});
    }
    {
        PanelStatus status;
        // With no sources there is nothing to wait for, so not even "Getting the latest…" appears.
        rows.push_back({"no sources", status, {}});
        status.sources = {scores, jolpica};
        rows.push_back({"sources without statuses", status, {"Getting the latest…"}});
        status.needsOpenF1Account = true;
        rows.push_back({"waiting, and an account needed",
                        status,
                        {"Getting the latest…", "Live F1 timing needs an OpenF1 account"}});
    }
    {
        PanelStatus status;
        status.sources = {scores, jolpica};
        status.isOffline = true;
        // One status is enough to end the waiting line, and the scores feed, which has none, adds
        // nothing. 125 s is shown as 2m.
        status.statuses = {{SourceID("jolpica"), freshSince(125)}};
        rows.push_back({"offline with cached data",
                        status,
                        {"Offline · showing the last data", "Jolpica · updated 2m ago"}});
    }
    {
        PanelStatus status;
        status.sources = {scores, jolpica};
        SourceStatus scoresFailing = failing("network(\"Timeout\")", 45);
        // Three requests left give no line, unlike the 1 and 0 in the quota case.
        scoresFailing.remainingToday = 3;
        scoresFailing.lastSuccess = now - 10; // an old success does not make it fresh
        status.statuses = {{SourceID("apify"), scoresFailing}, {SourceID("jolpica"), freshSince(60)}};
        rows.push_back({"failing with a retry ahead",
                        status,
                        {"Scores feed can't be reached · trying again in 45 s", "Jolpica · updated 1m ago"}});
        // The whole map is replaced, so Jolpica loses its status and its "updated" line. The retry
        // time is 5 s in the past, so the "trying again" part is left out.
        status.statuses = {{SourceID("apify"), failing("http(status: 503)", -5)}};
        rows.push_back({"failing with the retry past", status, {"Scores feed server error 503"}});
    }
    {
        PanelStatus status;
        status.sources = {upstox, jolpica};
        // Quota lines come source by source, in the order of the sources, and the shared "updated"
        // line follows them.
        status.statuses = {{SourceID("upstox"), quota}, {SourceID("jolpica"), slightlySlower}};
        rows.push_back({"quota",
                        status,
                        {"Upstox · limited to every 5 min by free quota", "Upstox · 1 request left today",
                         "Jolpica · 0 requests left today", "Upstox, Jolpica · updated 1m ago"}});
    }
    {
        PanelStatus status;
        status.sources = {jolpica, backup};
        status.statuses = {{SourceID("jolpica"), failing("unauthorized")}, {SourceID("backup"), standingBy}};
        rows.push_back({"stand-by never used says nothing", status, {"Jolpica not letting us in right now"}});
        // Only the stand-by's status changes between these two cases, so the added lines come from
        // isInUse and its recent success.
        status.statuses[SourceID("backup")] = standingIn;
        rows.push_back({"stand-by in use",
                        status,
                        {"Jolpica not letting us in right now", "Backup is standing in for Jolpica",
                         "Backup · updated 30s ago"}});
        status.sources = {orphanBackup};
        rows.push_back({"stand-by for a source not configured",
                        status,
                        {"Backup is standing in for ergast", "Backup · updated 30s ago"}});
    }
    {
        PanelStatus status;
        status.sources = {scores, jolpica};
        // The shared line takes the age of the newest success: 400 s and 180 s together read 3m.
        status.statuses = {{SourceID("apify"), freshSince(400)},
                           {SourceID("jolpica"), freshSince(180)},
                           {SourceID("upstox"), failing("unauthorized")}}; // not configured: never shown
        status.scoresFeed = feedTrouble;
        status.isTickerPaused = true;
        rows.push_back({"two fresh sources and the scores feed",
                        status,
                        {"BBC cricket not updating · last read 5m ago",
                         "Scores feed, Jolpica · updated 3m ago", "Ticker paused"}});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PanelModel::statusLines(row.status, now), row.lines);
    }
}

TEST(PanelModelTest, CreditsWrapToTheLimit) {
    const std::string a(20, 'a');
    const std::string b(20, 'b');
    const std::string c(20, 'c');
    PanelStatus three;
    // Only the second credit has a topic, which must be dropped before its length is counted.
    three.sources = {source("one", a), source("two", "Topic: " + b), source("three", c)};
    PanelStatus dotted;
    dotted.sources = {source("one", "x"), source("two", "y")};
    PanelStatus longFirst;
    longFirst.sources = {source("one", "A credit longer than the limit"), source("two", "x")};
    PanelStatus longLater;
    longLater.sources = {source("one", "x"), source("two", "A credit longer than the limit")};
    PanelStatus none;
    // A source without an attribution gives no credit, and then the "Data: " prefix is not written
    // either.
    none.sources = {source("jolpica")};
    struct Row {
        const char* name;
        PanelStatus status;
        int characters;
        Lines lines;
    };
    // Lengths include the prefix and the separators: 6 + 20 + 3 + 20 = 49 is over 45, so the
    // second credit wraps, but 20 + 3 + 20 = 43 still fits on the next line and no longer does at
    // 40. "Data: x · y" is 11 characters, though the dot takes two bytes in UTF-8. A credit is
    // never cut, and the first stays with the prefix even when the limit is negative.
    const Row rows[] = {
        {"one line", three, 82, {"Data: " + a + " · " + b + " · " + c}},
        {"two lines", three, 45, {"Data: " + a, b + " · " + c}},
        {"three lines", three, 40, {"Data: " + a, b, c}},
        {"the dot counts one", dotted, 11, {"Data: x · y"}},
        {"one short of the dot", dotted, 10, {"Data: x", "y"}},
        {"a long first credit joins the prefix",
         longFirst,
         10,
         {"Data: A credit longer than the limit", "x"}},
        {"a long later credit stands alone", longLater, 10, {"Data: x", "A credit longer than the limit"}},
        {"no limit at all", dotted, -1, {"Data: x", "y"}},
        {"no credits", none, 80, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PanelModel::creditLines(row.status, row.characters), row.lines);
    }
}

TEST(PanelModelTest, AttributionsOnceEachInSourceOrder) {
    PanelStatus status;
    // The demo source repeats the first attribution and "jolpica" has none, so five sources leave
    // three lines.
    status.sources = {source("apify", "Scores: ESPN"), source("jolpica"),
                      source("openf1", "F1: OpenF1 (openf1.org)"), source("demo", "Scores: ESPN"),
                      source("upstox", "Prices: Upstox")};
    EXPECT_EQ(PanelModel::attributionLines(status),
              (Lines{"Scores: ESPN", "F1: OpenF1 (openf1.org)", "Prices: Upstox"}));
    EXPECT_EQ(PanelModel::creditLines(status, 80), (Lines{"Data: ESPN · OpenF1 (openf1.org) · Upstox"}));
    // Only the first ": " splits topic from credit.
    status.sources = {source("apify", "Scores: times: 5")};
    EXPECT_EQ(PanelModel::creditLines(status, 80), (Lines{"Data: times: 5"}));
}

using E = TextSegment::Emphasis;
using Group = TickerItem::Group;

// Items get a live dot, details and a link whatever their group, so the tests can see which of
// these rows() leaves out.
TickerItem item(const std::string& id, Group group, double secondsOld, bool stale = false) {
    TickerItem item;
    item.id = id;
    item.source = "demo";
    item.category = "sports";
    item.group = group;
    item.dot = StatusDot::live;
    item.text.line = {{"IND 245/3", E::primary}, {" · 45 ov", E::secondary}};
    item.text.label = "IND";
    item.text.details = {{{"RR 5.4", E::secondary}}, {{"Need 20", E::primary}}};
    item.updatedAt = now - secondsOld;
    item.isStale = stale;
    item.link = Url::webLink("https://example.com/" + id);
    return item;
}

TEST(PanelModelTest, RowsShowDetailsOnLiveRowsAndAgesWhenOldOrStale) {
    // Old and stale on a live item would normally show an age. The program's own item must not
    // show one, though it keeps its details.
    TickerItem placeholder = item("placeholder", Group::live, 100, true);
    placeholder.source = "app";
    placeholder.category = "app";
    struct Row {
        const char* name;
        TickerItem item;
        std::optional<std::string> age;
        bool hasDetails;
    };
    // A live row shows its age from 30 s on, or at once when stale; in the other groups tested
    // only a stale row does, so 4000 s on an upcoming one stays silent. Details depend on the
    // group alone.
    const Row rows[] = {
        {"live, 29 s old", item("a", Group::live, 29), std::nullopt, true},
        {"live, 30 s old", item("a", Group::live, 30), "30s ago", true},
        {"live and stale", item("a", Group::live, 5, true), "5s ago", true},
        {"a fresh result", item("a", Group::recentResult, 600), std::nullopt, false},
        {"a stale result", item("a", Group::recentResult, 125, true), "2m ago", false},
        {"starting soon, old", item("a", Group::startingSoon, 4000), std::nullopt, false},
        {"the placeholder, stale", placeholder, std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<PanelRow> made = PanelModel::rows({row.item}, std::nullopt, now);
        // The checks below read made[0], so an empty result has to end the test first.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].age, row.age);
        EXPECT_EQ(made[0].details, row.hasDetails ? row.item.text.details : std::vector<TextLine>{});
        EXPECT_EQ(made[0].line, row.item.text.line);
        EXPECT_EQ(made[0].value, TextLine{});
        EXPECT_EQ(made[0].dot, StatusDot::live);
    }
}

TEST(PanelModelTest, RowsCopyTheItemAndKeepTheProgramsOwnApart) {
    TickerItem fetched = item("cricket:1", Group::background, 0);
    fetched.isFavourite = true;
    fetched.dot.reset();
    // Copied after the changes above, so it still has the link that the row made from it must
    // lose.
    TickerItem own = fetched;
    own.id = "placeholder";
    own.source = "app";
    own.category = "app";
    const std::vector<PanelRow> rows = PanelModel::rows({fetched, own}, std::nullopt, now);
    ASSERT_EQ(rows.size(), 2u);
    // Fields not set here must keep their defaults. This also checks that a background row has no
    // details, since item() gave it some.
    PanelRow expected;
    expected.id = "cricket:1";
    expected.title = "IND";
    expected.line = fetched.text.line;
    expected.isFavourite = true;
    expected.link = fetched.link;
    expected.category = "sports";
    expected.group = Group::background;
    EXPECT_EQ(rows[0], expected);
    EXPECT_TRUE(rows[0].isRealItem);
    EXPECT_FALSE(rows[1].isRealItem);
    EXPECT_EQ(rows[1].link, std::nullopt);
    EXPECT_EQ(rows[1].category, ItemCategory("app"));
}

TEST(PanelModelTest, APinMarksTheItemAndItsNumberedChildren) {
    // "abc#2" is a numbered child of "abc" and shares its pin. "abcd" and "ab" guard against
    // matching by prefix in either direction.
    const std::vector<TickerItem> items{item("abc", Group::live, 0), item("abc#2", Group::live, 0),
                                        item("abcd", Group::live, 0), item("ab", Group::live, 0)};
    // Collects the marks in item order, so a result can be compared with the list above position
    // by position.
    const auto pins = [&](std::optional<std::string> pinnedID) {
        std::vector<bool> marks;
        for (const PanelRow& row : PanelModel::rows(items, pinnedID, now))
            marks.push_back(row.isPinned);
        return marks;
    };
    EXPECT_EQ(pins("abc"), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(pins(std::nullopt), (std::vector<bool>{false, false, false, false}));
}

TEST(PanelModelTest, MarketRowsSplitTheLineIntoNameAndValue) {
    // Live, 600 s old and stale would give a sports row an age, details and a dot. A market row
    // shows none of them.
    TickerItem quote = item("upstox:NSE_EQ|INE002A01018", Group::live, 600, true);
    quote.category = "markets";
    quote.text.label = "RELIANCE";
    // The label and the space after it are cut from the first segment, and "2,345.60" keeps that
    // segment's emphasis. The move loses its trailing spaces and keeps a single leading one as the
    // gap after the price.
    quote.text.line = {{"RELIANCE 2,345.60", E::primary}, {"  +1.2%  ", E::positive}};
    const std::vector<PanelRow> rows = PanelModel::rows({quote}, std::nullopt, now);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].line, (TextLine{{"RELIANCE", E::primary}}));
    EXPECT_EQ(rows[0].value, (TextLine{{"2,345.60", E::primary}, {" +1.2%", E::positive}}));
    EXPECT_EQ(rows[0].dot, std::nullopt);
    EXPECT_TRUE(rows[0].details.empty());
    EXPECT_EQ(rows[0].age, std::nullopt);
}

TEST(PanelModelTest, MarketParts) {
    struct Row {
        const char* name;
        TextLine line;
        TextLine expectedName;
        TextLine expectedValue;
    };
    // Only the last segment is trimmed, and a tab counts as space; a middle one keeps its spaces
    // on both sides. The split needs the label followed by a space: "TCS3,900.00" or another label
    // leaves the whole line as the name and the value empty. "TCS " does split, but nothing is
    // left for a value.
    const Row rows[] = {
        {"price and move",
         {{"TCS 3,900.00", E::secondary}, {" \u22120.4%\t", E::negative}},
         {{"TCS", E::secondary}},
         {{"3,900.00", E::secondary}, {" \u22120.4%", E::negative}}},
        {"three segments: the middle one stays",
         {{"TCS 3,900.00", E::primary}, {" x ", E::secondary}, {" 1%", E::positive}},
         {{"TCS", E::primary}},
         {{"3,900.00", E::primary}, {" x ", E::secondary}, {" 1%", E::positive}}},
        {"the label alone leaves no value", {{"TCS ", E::primary}}, {{"TCS", E::primary}}, {}},
        {"no space after the label",
         {{"TCS3,900.00", E::primary}, {" 1%", E::positive}},
         {{"TCS3,900.00", E::primary}, {" 1%", E::positive}},
         {}},
        {"another label", {{"INFY 1,500", E::primary}}, {{"INFY 1,500", E::primary}}, {}},
        {"an empty line", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ItemText text;
        text.label = "TCS";
        text.line = row.line;
        const PanelModel::MarketParts parts = PanelModel::marketParts(text);
        EXPECT_EQ(parts.name, row.expectedName);
        EXPECT_EQ(parts.value, row.expectedValue);
    }
}

TEST(PanelModelTest, StableIDDropsANumberedSuffix) {
    struct Row {
        const char* id;
        const char* stable;
    };
    // The suffix is cut only when everything after the last "#" is digits and there is at least
    // one. So "a#b#3" loses just "#3", while "x#", "x#2a" and "x# 2" stay whole. An id that is
    // only a suffix, such as "#7", becomes empty.
    for (const Row& row : {Row{"x#2", "x"}, Row{"cricket:9#12", "cricket:9"}, Row{"a#b#3", "a#b"},
                           Row{"x#\u0663", "x"}, // another script's digit
                           Row{"x#b", "x#b"}, Row{"x#", "x#"}, Row{"x#2a", "x#2a"}, Row{"x# 2", "x# 2"},
                           Row{"x", "x"}, Row{"#7", ""}, Row{"", ""}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(PanelModel::stableID(row.id), row.stable);
    }
}

} // namespace
} // namespace corvane
