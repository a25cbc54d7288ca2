/*
 * Checks the rules by which a list of follows is read and edited. The empty list stands for all
 * four whole sports in the offered order: edits expand it first, and a result equal to that
 * expanded form turns back into the empty list. An edit that changes nothing gives its input back,
 * so an empty list stays empty. Order matters throughout, since it is the user's own, and most
 * tests compare whole lists for that reason.
 */
#include "app/following/FollowList.h"

#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = Follow::Kind;

const Follow allF1 = Follow::all(Sport::f1);
const Follow allCricket = Follow::all(Sport::cricket);
const Follow allTennis = Follow::all(Sport::tennis);
const Follow allFootball = Follow::all(Sport::football);
// The expanded form of the empty list, in the offered order. Tests of normalizing and editing
// depend on exactly this order.
const std::vector<Follow> expandedEmpty{allF1, allCricket, allTennis, allFootball};

const EntityResult india("cricket.ind-men", Sport::cricket, Kind::team, "India (men)", std::string("Men"),
                         {"IND"});
const EntityResult australia("cricket.aus-men", Sport::cricket, Kind::team, "Australia (men)", std::nullopt,
                             {"AUS"});
const EntityResult arsenal("football.arsenal", Sport::football, Kind::team, "Arsenal", std::nullopt, {"ARS"});

// The name is the same for every pick, so two picks differ just by id, sport, codes and mark.
Follow pick(std::string id, Sport sport, std::vector<std::string> codes, bool favourite = false) {
    return Follow(std::move(id), sport, Kind::team, "Name", favourite, std::move(codes));
}

std::vector<std::string> ids(const std::vector<Follow>& follows) {
    std::vector<std::string> out;
    for (const auto& follow : follows)
        out.push_back(follow.id);
    return out;
}

// Three near misses stay as they are: the same four in another order, the four with a pick added,
// and the four with one marked as favourite. Turning any of them into the empty list would lose
// the user's order, pick or mark.
TEST(FollowListTest, OnlyTheFourWholeSportsInOfferedOrderNormalizeToEmpty) {
    EXPECT_TRUE(FollowList::normalized(expandedEmpty).empty());
    const std::vector<Follow> reordered{allCricket, allF1, allTennis, allFootball};
    EXPECT_EQ(FollowList::normalized(reordered), reordered);
    std::vector<Follow> withMore = expandedEmpty;
    withMore.push_back(india.follow());
    EXPECT_EQ(FollowList::normalized(withMore), withMore);
    std::vector<Follow> favourite = expandedEmpty;
    favourite[0].isFavourite = true; // not equal field by field
    EXPECT_EQ(FollowList::normalized(favourite), favourite);
}

TEST(FollowListTest, ReadersTreatTheEmptyListAsEverySport) {
    EXPECT_EQ(FollowList::sports({}),
              (std::set<Sport>{Sport::cricket, Sport::f1, Sport::tennis, Sport::football}));
    EXPECT_EQ(FollowList::sports({india.follow(), allTennis}),
              (std::set<Sport>{Sport::cricket, Sport::tennis}));

    // Whole sports carry no codes worth emphasising; the rest are united.
    Follow wholeWithCodes = allTennis;
    wholeWithCodes.codes = {"ATP"};
    // The whole-sport entry's ATP is left out, while IND comes from both picks and appears once in
    // the set.
    EXPECT_EQ(
        FollowList::emphasis({india.follow(), wholeWithCodes, pick("p", Sport::tennis, {"SIN", "IND"})}),
        (std::set<std::string>{"IND", "SIN"}));
    EXPECT_TRUE(FollowList::emphasis({}).empty());
}

TEST(FollowListTest, ProvidersGetTheListWithoutMarksSortedById) {
    const std::vector<Follow> list{allF1, pick("b", Sport::cricket, {"B"}, true), allCricket,
                                   pick("a", Sport::cricket, {"A1"}), pick("a", Sport::cricket, {"A2"})};
    // Plain string order puts "a" before "all.cricket", because a prefix sorts before the longer
    // text.
    const auto forProviders = FollowList::forProviders(list);
    EXPECT_EQ(ids(forProviders), (std::vector<std::string>{"a", "a", "all.cricket", "all.f1", "b"}));
    // Stable: equal ids keep their order.
    EXPECT_EQ(forProviders[0].codes, std::vector<std::string>{"A1"});
    EXPECT_TRUE(std::ranges::none_of(forProviders, &Follow::isFavourite));

    // Marks and the user's order never change what the providers get.
    std::vector<Follow> shuffled{list[3], list[4], list[2], list[1], list[0]};
    // Index 3 now holds list[1], the only marked entry, so the shuffled list differs in both order
    // and marks. The two entries with id "a" keep their relative order, as a stable sort would
    // otherwise return them swapped.
    shuffled[3].isFavourite = false;
    EXPECT_EQ(FollowList::forProviders(shuffled), forProviders);
}

// Ranks count favourite picks only, so A gets 0 although a whole sport stands before it in the
// list. Item x matches both A and B and takes the first, 0; y matches only B and takes 1. Item z
// matches just the unmarked pick and has no entry.
TEST(FollowListTest, FavouriteRanksFollowTheFirstMatchingFavourite) {
    using testing::TestItem;
    const std::vector<LiveItemPtr> items{
        TestItem::make({.id = "x", .tags = {"IND", "AUS"}}),
        TestItem::make({.id = "y", .tags = {"AUS"}}),
        TestItem::make({.id = "z", .tags = {"ENG"}}),
    };
    Follow wholeFavourite = allCricket;
    wholeFavourite.isFavourite = true; // whole sports never rank
    const std::vector<Follow> follows{wholeFavourite, pick("A", Sport::cricket, {"IND"}, true),
                                      pick("notFavourite", Sport::cricket, {"ENG"}),
                                      pick("B", Sport::cricket, {"IND", "AUS"}, true)};
    EXPECT_EQ(FollowList::favouriteRanks(follows, items),
              (std::unordered_map<std::string, int64_t>{{"x", 0}, {"y", 1}}));
    // Without a marked pick nothing is ranked, even where the codes match.
    EXPECT_TRUE(FollowList::favouriteRanks({allCricket, pick("A", Sport::cricket, {"IND"})}, items).empty());
}

// Names are matched with regard to case, and unknown or repeated ones are dropped. All four names
// normalize to the empty list, and so does a list in which no name is known, so that both end up
// meaning every sport.
TEST(FollowListTest, MigratedSportsBecomeWholeSportFollowsInOfferedOrder) {
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::vector<Follow> expected;
    };
    const Row rows[] = {
        {"all four in any order", {"football", "cricket", "f1", "tennis"}, {}},
        {"repeats and unknown names", {"tennis", "golf", "tennis"}, {allTennis}},
        {"offered order wins", {"football", "f1"}, {allF1, allFootball}},
        {"only unknown names", {"golf", "Cricket"}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FollowList::migrated(row.names), row.expected);
    }
}

TEST(FollowListTest, TogglingASportAppendsOrRemovesItButNeverTheLast) {
    // The empty list is expanded to the four sports before one is taken out.
    const auto withoutF1 = FollowList::toggled(Sport::f1, {});
    EXPECT_EQ(withoutF1, (std::vector<Follow>{allCricket, allTennis, allFootball}));
    // Back on at the end: four follows, not in offered order, so not empty.
    EXPECT_EQ(FollowList::toggled(Sport::f1, withoutF1),
              (std::vector<Follow>{allCricket, allTennis, allFootball, allF1}));
    // Switching off removes the picks of that sport too.
    EXPECT_EQ(FollowList::toggled(Sport::cricket, {india.follow(), allTennis, australia.follow()}),
              (std::vector<Follow>{allTennis}));

    // The last sport stays, even with several follows of it.
    const std::vector<Follow> lastSport{india.follow(), australia.follow()};
    // Two follows would go, but they belong to the only sport left, so the list comes back
    // untouched.
    EXPECT_EQ(FollowList::toggled(Sport::cricket, lastSport), lastSport);
    EXPECT_EQ(FollowList::toggled(Sport::tennis, {allTennis}), (std::vector<Follow>{allTennis}));
}

TEST(FollowListTest, AddingAPickNarrowsItsSportAndRemovingItWidensItAgain) {
    // Expands the empty list, takes the whole-sport cricket entry out and puts the pick at the
    // end; the pick does not take over the place of the entry it narrows.
    const auto added = FollowList::adding(india, {});
    EXPECT_EQ(added, (std::vector<Follow>{allF1, allTennis, allFootball, india.follow()}));
    // Adding what is already there changes neither the list nor its order.
    EXPECT_EQ(FollowList::adding(india, added), added);

    // Removing the only pick of a sport puts the whole sport where the pick stood.
    EXPECT_EQ(FollowList::removing(india.id, added),
              (std::vector<Follow>{allF1, allTennis, allFootball, allCricket}));
    // With another pick of the sport left, nothing takes its place.
    const auto twoPicks = FollowList::adding(australia, added);
    EXPECT_EQ(FollowList::removing(india.id, twoPicks),
              (std::vector<Follow>{allF1, allTennis, allFootball, australia.follow()}));

    // A whole-sport entry added beside a pick of its sport keeps the pick.
    EXPECT_EQ(FollowList::adding(EntityResult::all(Sport::cricket), added),
              (std::vector<Follow>{allF1, allTennis, allFootball, india.follow(), allCricket}));
}

TEST(FollowListTest, RemovingGivesTheInputBackWhenNothingCanGo) {
    // The last follow stays, and an unknown id changes nothing (the empty list is
    // given back as it was, not expanded).
    EXPECT_EQ(FollowList::removing("all.tennis", {allTennis}), (std::vector<Follow>{allTennis}));
    EXPECT_TRUE(FollowList::removing("unknown", {}).empty());
    // Removing one whole sport from the empty list leaves the other three.
    EXPECT_EQ(FollowList::removing("all.f1", {}), (std::vector<Follow>{allCricket, allTennis, allFootball}));
    // The only follow being a pick: its sport comes back whole.
    EXPECT_EQ(FollowList::removing(arsenal.id, {arsenal.follow()}), (std::vector<Follow>{allFootball}));
}

// The destination is counted in the list before anything is taken out. Moving rows 0 and 2 to 4
// places them before the old row 4, in their own order: 1, 3, 0, 2, 4. A destination past the end
// means the end.
TEST(FollowListTest, DraggingMovesTheChosenRowsBeforeTheDestination) {
    std::vector<Follow> five;
    for (const char* id : {"0", "1", "2", "3", "4"})
        five.push_back(pick(id, Sport::cricket, {}));
    struct Row {
        const char* name;
        // A set, so a row cannot be chosen twice and the rows are visited in ascending order.
        std::set<size_t> offsets;
        size_t destination;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"two rows down", {0, 2}, 4, {"1", "3", "0", "2", "4"}},
        {"to the front", {3}, 0, {"3", "0", "1", "2", "4"}},
        {"past the end", {1}, 99, {"0", "2", "3", "4", "1"}},
        {"offsets outside are ignored", {1, 7}, 3, {"0", "2", "1", "3", "4"}},
        {"onto itself", {2}, 2, {"0", "1", "2", "3", "4"}},
        {"nothing chosen", {}, 1, {"0", "1", "2", "3", "4"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(FollowList::moving(row.offsets, row.destination, five)), row.expected);
    }
    // The empty list moves in its expanded form.
    EXPECT_EQ(FollowList::moving(std::set<size_t>{0}, 4, {}),
              (std::vector<Follow>{allCricket, allTennis, allFootball, allF1}));
}

// The step is held within the list, so row 0 of three moved by 5 ends at position 2. The two INT64
// limits require that the target is worked out without overflow: index 1 plus INT64_MAX does not
// fit in 64 bits.
TEST(FollowListTest, StepsMoveOneRowWithinTheList) {
    const std::vector<Follow> three{pick("a", Sport::cricket, {}), pick("b", Sport::tennis, {}),
                                    pick("c", Sport::football, {})};
    struct Row {
        const char* name;
        std::string id;
        int64_t step;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"first up", "a", -1, {"a", "b", "c"}},
        {"last down", "c", 1, {"a", "b", "c"}},
        {"first down", "a", 1, {"b", "a", "c"}},
        {"last up", "c", -1, {"a", "c", "b"}},
        {"far down", "a", 5, {"b", "c", "a"}},
        {"far up", "c", -5, {"c", "a", "b"}},
        {"huge steps hold", "b", INT64_MAX, {"a", "c", "b"}},
        {"huge steps back", "b", INT64_MIN, {"b", "a", "c"}},
        {"no step", "b", 0, {"a", "b", "c"}},
        {"unknown id", "z", 1, {"a", "b", "c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(FollowList::moving(row.id, row.step, three)), row.expected);
    }
    // A step that changes nothing gives the input back unexpanded.
    EXPECT_TRUE(FollowList::moving("all.f1", -1, {}).empty());
    EXPECT_TRUE(FollowList::moving("unknown", 1, {}).empty());
    // This step does change the order, so the list is expanded, and the result stays written out
    // because it is no longer in the offered order.
    EXPECT_EQ(FollowList::moving("all.f1", 1, {}),
              (std::vector<Follow>{allCricket, allF1, allTennis, allFootball}));
}

TEST(FollowListTest, BringingASportToTheFrontKeepsItsFollowsInOrder) {
    // No follow of tennis is in the list, so the whole sport is put in front.
    EXPECT_EQ(FollowList::bringingToFront(Sport::tennis, {india.follow(), arsenal.follow()}),
              (std::vector<Follow>{allTennis, india.follow(), arsenal.follow()}));
    // Both cricket picks move ahead together in the order they had, and the remaining two keep
    // theirs as well.
    EXPECT_EQ(FollowList::bringingToFront(Sport::cricket,
                                          {arsenal.follow(), india.follow(), allF1, australia.follow()}),
              (std::vector<Follow>{india.follow(), australia.follow(), arsenal.follow(), allF1}));
    // Already in front on the empty list: normalized back to empty.
    EXPECT_TRUE(FollowList::bringingToFront(Sport::f1, {}).empty());
    // The empty list is expanded first; with football ahead the result differs from the offered
    // order and stays written out.
    EXPECT_EQ(FollowList::bringingToFront(Sport::football, {}),
              (std::vector<Follow>{allFootball, allF1, allCricket, allTennis}));
}

TEST(FollowListTest, FavouriteMarksFlipOnPicksOnly) {
    const std::vector<Follow> list{allCricket, india.follow(), arsenal.follow()};
    const auto marked = FollowList::togglingFavourite(india.id, list);
    EXPECT_TRUE(marked[1].isFavourite);
    EXPECT_FALSE(marked[2].isFavourite);
    // Flipping twice gives the first list back field by field, so the mark is the only thing that
    // changes.
    EXPECT_EQ(FollowList::togglingFavourite(india.id, marked), list);
    EXPECT_EQ(FollowList::togglingFavourite("all.cricket", list), list);
    // A whole sport takes no mark, so the call changes nothing and the empty list is not expanded.
    EXPECT_TRUE(FollowList::togglingFavourite("all.cricket", {}).empty());
}

} // namespace
} // namespace corvane
