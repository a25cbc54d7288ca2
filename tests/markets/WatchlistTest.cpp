/*
 * Checks the list edits of Watchlist: adding, removing, moving by a step and moving by drag
 * offsets. Each call takes a list and returns the edited one, and an edit that cannot apply
 * returns its input unchanged. The empty list stands for UpstoxWatchlist::standard(): edits start
 * from that list, and a result equal to it comes back empty, so the tests cover both directions.
 */
#include "markets/Watchlist.h"

#include "markets/upstox/UpstoxWatchlist.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace corvane {
namespace {

using List = std::vector<UpstoxInstrument>;

// The key is made from the symbol, so two shares with one symbol are the same instrument to
// Watchlist.
UpstoxInstrument share(const std::string& symbol) {
    return {symbol, symbol + " Ltd", "NSE_EQ|" + symbol, 2};
}

List shares(std::initializer_list<const char*> symbols) {
    List list;
    for (const char* symbol : symbols)
        list.push_back(share(symbol));
    return list;
}

std::vector<std::string> symbolsOf(const List& list) {
    std::vector<std::string> out;
    for (const auto& instrument : list)
        out.push_back(instrument.symbol);
    return out;
}

const List& standard() {
    return UpstoxWatchlist::standard();
}

TEST(Watchlist, AddingAppendsOnceAndUpToTheLimit) {
    const List abc = shares({"A", "B", "C"});
    EXPECT_EQ(Watchlist::adding(share("D"), abc), shares({"A", "B", "C", "D"}));
    // Known by key: another name with the same key is the same instrument.
    UpstoxInstrument renamed = share("B");
    renamed.name = "Other";
    EXPECT_EQ(Watchlist::adding(renamed, abc), abc);
    EXPECT_TRUE(Watchlist::contains(renamed, abc));
    EXPECT_FALSE(Watchlist::contains(share("D"), abc));

    // The symbols S0, S1 and so on all differ from NEW, so the length alone is what refuses it.
    List full;
    for (size_t i = 0; i < UpstoxWatchlist::limit; ++i)
        full.push_back(share("S" + std::to_string(i)));
    EXPECT_EQ(Watchlist::adding(share("NEW"), full), full);

    // The empty list is the standard list: adding copies it first, and removing
    // the addition again gives the empty list back.
    EXPECT_TRUE(Watchlist::contains(standard()[3], {}));
    const List added = Watchlist::adding(share("D"), {});
    ASSERT_EQ(added.size(), standard().size() + 1);
    EXPECT_EQ(added.back(), share("D"));
    EXPECT_EQ(Watchlist::removing(share("D").key, added), List{});
    // Already in the standard list, so nothing is added and the result stays empty instead of
    // being written out.
    EXPECT_EQ(Watchlist::adding(standard()[0], {}), List{});
}

TEST(Watchlist, RemovingKeepsTheLastInstrument) {
    const List abc = shares({"A", "B", "C"});
    EXPECT_EQ(Watchlist::removing(share("B").key, abc), shares({"A", "C"}));
    EXPECT_EQ(Watchlist::removing("NSE_EQ|X", abc), abc);
    EXPECT_EQ(Watchlist::removing(share("A").key, shares({"A"})), shares({"A"}));
    // The key matches both entries, so removing them would leave nothing, and an empty result
    // would read as the standard list. The list stays whole instead.
    EXPECT_EQ(Watchlist::removing(share("A").key, shares({"A", "A"})), shares({"A", "A"}));

    // From the standard list, by its own keys.
    const List withoutTCS = Watchlist::removing("NSE_EQ|INE467B01029", {});
    EXPECT_EQ(withoutTCS.size(), standard().size() - 1);
    EXPECT_FALSE(Watchlist::contains(standard()[5], withoutTCS));
}

TEST(Watchlist, MovingByAStepClampsToTheEnds) {
    const List abcd = shares({"A", "B", "C", "D"});
    struct Row {
        const char* key;
        int64_t step;
        std::vector<std::string> symbols;
    };
    // From index 2 a step of -2 gives 0, and B's step of 100 from index 1 stops at the last index,
    // 3. The int64_t extremes matter because 1 plus the maximum does not fit in the type, so the
    // clamp cannot rely on that sum.
    const Row rows[] = {
        {"NSE_EQ|A", 1, {"B", "A", "C", "D"}},
        {"NSE_EQ|C", -2, {"C", "A", "B", "D"}},
        {"NSE_EQ|B", 100, {"A", "C", "D", "B"}},
        {"NSE_EQ|C", std::numeric_limits<int64_t>::min(), {"C", "A", "B", "D"}},
        {"NSE_EQ|B", std::numeric_limits<int64_t>::max(), {"A", "C", "D", "B"}},
        {"NSE_EQ|A", -1, {"A", "B", "C", "D"}},
        {"NSE_EQ|D", 1, {"A", "B", "C", "D"}},
        {"NSE_EQ|B", 0, {"A", "B", "C", "D"}},
        {"NSE_EQ|X", 1, {"A", "B", "C", "D"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " by " + std::to_string(row.step));
        EXPECT_EQ(symbolsOf(Watchlist::moving(row.key, row.step, abcd)), row.symbols);
    }

    // On the standard list: a move that goes nowhere keeps the empty list.
    EXPECT_EQ(Watchlist::moving(standard()[0].key, -1, {}), List{});
    const List moved = Watchlist::moving(standard()[0].key, 1, {});
    ASSERT_EQ(moved.size(), standard().size());
    EXPECT_EQ(moved[1], standard()[0]);
    EXPECT_EQ(Watchlist::moving(standard()[0].key, -1, moved), List{});
}

TEST(Watchlist, MovingFromOffsetsFollowsAListDrag) {
    const List abc = shares({"A", "B", "C"});
    struct Row {
        const char* name;
        std::set<int64_t> offsets;
        int64_t destination;
        std::vector<std::string> symbols;
    };
    // The destination counts positions in the list before anything is lifted out, so each offset
    // below it moves the insertion point down by one. Dragging {0} to 2 in A, B, C leaves B, C and
    // inserts at 2 - 1 = 1: B, A, C. With {-1, 2} to 1, the -1 lifts nothing but is counted,
    // giving 0 and C, A, B. Destinations outside the list are clamped.
    const Row rows[] = {
        {"first before the third", {0}, 2, {"B", "A", "C"}},
        {"first to the end", {0}, 3, {"B", "C", "A"}},
        {"last to the front", {2}, 0, {"C", "A", "B"}},
        {"two as a block", {0, 2}, 1, {"A", "C", "B"}},
        {"two to the end", {0, 1}, 3, {"C", "A", "B"}},
        {"onto itself", {1}, 1, {"A", "B", "C"}},
        {"outside the list", {7}, 0, {"A", "B", "C"}},
        {"negative offset", {-1}, 0, {"A", "B", "C"}},
        {"an outside offset below still counts", {-1, 2}, 1, {"C", "A", "B"}},
        {"destination past the end", {0}, 99, {"B", "C", "A"}},
        {"destination before the start", {2}, -5, {"C", "A", "B"}},
        {"nothing", {}, 1, {"A", "B", "C"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(symbolsOf(Watchlist::movingFromOffsets(row.offsets, row.destination, abc)), row.symbols);
    }
    // A drag that leaves the standard order is stored as the empty list.
    EXPECT_EQ(Watchlist::movingFromOffsets({0}, 1, {}), List{});
    // The standard list written out and the empty list must behave as the same input.
    EXPECT_EQ(Watchlist::movingFromOffsets({1}, 0, standard()), Watchlist::movingFromOffsets({1}, 0, {}));
}

} // namespace
} // namespace corvane
