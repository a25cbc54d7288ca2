/*
 * Drives a PagerRenderer with a manual clock and manual timers, then checks which item it shows,
 * where its layers stand and how changes animate. A test builds its pager with make, feeds it
 * items and pulses through update, and lets time pass with timers.advance, which is what fires
 * page turns and ends fades. The results are read back from the current ID, the promoted queue and
 * the layers in the container. Text widths are faked, so the expected positions can be worked out
 * by hand. Loops that build several pagers release each one before making the next.
 */
#include "app/render/PagerRenderer.h"
#include "tests/app/render/FakeText.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"

#include "platform/layers/BasicAnimation.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::fakeItem;
using Mode = PagerRenderer::Mode;
using Alignment = PagerRenderer::Alignment;
using Pulse = ChangeDetector::Pulse;
using Items = std::vector<TickerItem>;
using E = TextSegment::Emphasis;

// Only the ID and the major flag vary, because those two decide whether an item pulses in place or
// is moved ahead in the queue.
Pulse pulseOf(const std::string& id, bool major) {
    return {id, "test.change", major, std::nullopt, std::nullopt};
}

// The texts a row offers with compact text allowed: the full line, the label and
// value, the value alone.
std::vector<TextLine> compact(const TickerItem& item) {
    // The order runs from longest to shortest, and the pager is expected to take the first that
    // fits. With 19 points for text, an 80-point line is passed over for an 11-point label and
    // value.
    return {item.text.line,
            {{item.text.label + "  ", E::primary}, {item.text.value, E::primary}},
            {{item.text.value, E::primary}}};
}

// The pager is declared last and so destroyed first, while the clock, timers and cache it was
// built with still exist.
class PagerRendererTest : public ::testing::Test {
protected:
    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    std::shared_ptr<RenderCache> cache = testing::fakeRenderCache();
    std::unique_ptr<PagerRenderer> pager;

    // Replaces the fixture's cache and pager. The returned reference, and any layer pointer read
    // through it, is valid only until the next make or pager.reset.
    PagerRenderer& make(Mode mode, double width = 300, Alignment alignment = Alignment::leading,
                        bool showsDetail = false, PagerRenderer::Candidates candidates = {},
                        double scale = 2) {
        // A cache is made for one scale, so each pager gets a fresh one that matches its pixel
        // grid.
        cache = testing::fakeRenderCache(scale);
        pager = std::make_unique<PagerRenderer>(Size{width, 22}, std::move(mode), cache, true, alignment,
                                                showsDetail, std::move(candidates), testing::fakeTextWidth,
                                                timers);
        return *pager;
    }
    std::optional<std::string> shown() const { return pager->currentID(); }
    // The item layers in the container, fading ones included.
    size_t layersInContainer() const { return pager->container()->sublayers().size(); }
};

TEST_F(PagerRendererTest, PagesThroughItemsAndTheInterludeEveryInterval) {
    auto& p = make(Mode::page(5));
    // Building the pager does not start the timer; the first update does.
    EXPECT_FALSE(p.hasTimer());
    EXPECT_EQ(p.container()->bounds(), Rect(0, 0, 300, 22));
    EXPECT_TRUE(p.container()->masksToBounds());
    // Setting the interlude shows nothing yet. It waits for its turn after the last item.
    p.setInterlude(fakeItem("q", 40));
    const Items items{fakeItem("a", 40), fakeItem("b", 40), fakeItem("c", 40)};
    p.update(items, {});
    ASSERT_TRUE(p.hasTimer());
    EXPECT_EQ(timers.next()->leeway, 0.2);
    // Starts with the item shown at once, then adds one per 5 s step: six entries, with "q"
    // between the last item and the return to "a".
    std::vector<std::string> seen{*shown()};
    for (int i = 0; i < 5; ++i) {
        timers.advance(5);
        seen.push_back(*shown());
        if (seen.back() == "q") {
            p.update(items, {}); // an update while the interlude shows keeps it
            EXPECT_EQ(shown(), "q");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "q", "a", "b"}));
}

TEST_F(PagerRendererTest, MajorPulsesJumpTheQueueOnce) {
    auto& p = make(Mode::page(5));
    const Items items{fakeItem("a", 40), fakeItem("b", 40), fakeItem("c", 40)};
    p.update(items, {});
    // Four pulses leave one promotion: "c" is queued once despite two pulses, "a" is already on
    // screen, and the pulse of "b" is not major.
    p.update(items, {pulseOf("c", true), pulseOf("c", true), pulseOf("a", true), pulseOf("b", false)});
    EXPECT_EQ(p.promoted(), std::vector<std::string>{"c"});
    // The shown item is not promoted but pulses.
    ASSERT_NE(p.current()->bright()->animation("pulse"), nullptr);
    timers.advance(5);
    EXPECT_EQ(shown(), "c");
    // "c" is the last item, so its successor wraps round to "a". The pager does not go back to
    // "b", which the promotion jumped over.
    timers.advance(5);
    EXPECT_EQ(shown(), "a"); // after the promoted item, its successor

    // A promoted item that leaves the list before its turn is skipped.
    p.update(items, {pulseOf("c", true)});
    p.update({items[0], items[1]}, {});
    // "a" is showing and "c" is gone, so the turn falls to the normal successor, "b", and the
    // stale promotion is used up.
    timers.advance(5);
    EXPECT_EQ(shown(), "b");
    EXPECT_TRUE(p.promoted().empty());
}

TEST_F(PagerRendererTest, PulsesOfTheShownItemPlayInEveryMode) {
    for (const Mode& mode : {Mode::still(), Mode::pinned("b"), Mode::page(5)}) {
        auto& p = make(mode);
        p.update({fakeItem("a", 40, StatusDot::live), fakeItem("b", 40, StatusDot::live)}, {});
        // Still and page modes show "a" while pinned shows "b", so the ID to pulse is read from
        // the pager.
        const std::string id = *shown();
        // The pulse for "zz" matches no item and must not disturb the one that follows it.
        p.update({fakeItem("a", 40, StatusDot::live), fakeItem("b", 40, StatusDot::live)},
                 {pulseOf("zz", false), pulseOf(id, false)});
        const auto* flash = p.current()->bright()->animation("pulse");
        ASSERT_NE(flash, nullptr);
        // Animation times are in the layer's own time, so the clock's reading is converted through
        // the container before comparing.
        EXPECT_DOUBLE_EQ(flash->beginTime, p.container()->localTime(clock.now()));
        EXPECT_EQ(flash->speed, 1);
        // The live dot gives the item a ring, which pulses together with the bright copy of the
        // text.
        EXPECT_NE(p.current()->ring()->animation("pulse"), nullptr);
        EXPECT_TRUE(p.promoted().empty());
        pager.reset();
    }
}

TEST_F(PagerRendererTest, UnchangedUpdatesStayInPlaceAndChangesFade) {
    auto& p = make(Mode::page(5));
    const Items items{fakeItem("a", 40, StatusDot::live), fakeItem("b", 50)};
    p.update(items, {});
    // The layer's address serves as its identity: the same pointer later means an update in place,
    // another pointer means a replacement.
    const ItemLayer* first = p.current();
    EXPECT_EQ(first->root()->animation("fade"), nullptr); // drawn at once
    EXPECT_DOUBLE_EQ(first->root()->opacity(), 1);

    p.update(items, {});
    EXPECT_EQ(p.current(), first);
    EXPECT_FALSE(first->root()->hasAnimations());

    // Only the colours change: same width, new image, in place.
    Items recoloured = items;
    // A new emphasis changes the colour but not the measured width, so the layer can keep its
    // place and only swap its image.
    recoloured[0].text.line[0].emphasis = E::positive;
    const auto before = first->text()->contents();
    p.update(recoloured, {});
    EXPECT_EQ(p.current(), first);
    EXPECT_NE(first->text()->contents(), before);
    EXPECT_FALSE(first->root()->hasAnimations());

    // Stale: in place at 0.6.
    recoloured[0].isStale = true;
    p.update(recoloured, {});
    EXPECT_EQ(p.current(), first);
    EXPECT_DOUBLE_EQ(first->root()->opacity(), 0.6);

    // The next page fades over 0.35 s; the old layer leaves when its fade ends.
    timers.advance(5);
    const ItemLayer* second = p.current();
    ASSERT_NE(second, first);
    const auto* fade = dynamic_cast<const BasicAnimation*>(second->root()->animation("fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration, 0.35);
    EXPECT_EQ(fade->timingFunction, TimingFunction::easeInEaseOut());
    EXPECT_EQ(layersInContainer(), 2u);
    // At 0.2 s the fade is 0.2 / 0.35, about 57 %, through its time; the opacity on screen is that
    // fraction after easing.
    timers.advance(0.2);
    EXPECT_NEAR(second->root()->presentation().opacity, TimingFunction::easeInEaseOut().evaluate(0.2 / 0.35),
                1e-6);
    // Now 0.4 s have passed, more than the 0.35 s fade, so the old layer has been removed.
    timers.advance(0.2);
    EXPECT_EQ(layersInContainer(), 1u);
    // Staleness belongs to the item: "b" rests at full opacity although "a" was dimmed to 0.6.
    EXPECT_DOUBLE_EQ(second->root()->opacity(), 1);
}

TEST_F(PagerRendererTest, ChoosesTheItemByMode) {
    struct Row {
        const char* name;
        Mode mode;
        Items items;
        std::optional<std::string> expected;
    };
    const Items abc{fakeItem("a", 40), fakeItem("b", 40), fakeItem("c", 40)};
    const Row rows[] = {
        {"still", Mode::still(), abc, "a"},
        {"pinned", Mode::pinned("c"), abc, "c"},
        {"pinned to an absent id", Mode::pinned("x"), abc, "a"},
        {"pinned to nothing", Mode::pinned(std::nullopt), abc, "a"},
        {"no items", Mode::page(5), {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& p = make(row.mode);
        p.setInterlude(fakeItem("q", 40)); // never shown without items
        p.update(row.items, {});
        EXPECT_EQ(shown(), row.expected);
        // In page mode the timer runs after an update even if the list was empty, so the "no
        // items" row expects one too.
        EXPECT_EQ(p.hasTimer(), row.mode.is<Mode::Page>());
        pager.reset();
    }

    // Re-targeting in place; the shown item leaving the list falls back to the first.
    auto& p = make(Mode::pinned("b"));
    p.update(abc, {});
    // A new mode takes effect at once, from the items of the last update.
    p.setMode(Mode::pinned("c"));
    EXPECT_EQ(shown(), "c");
    // Paging starts from the item on screen, "c", and does not jump back to the first.
    p.setMode(Mode::page(5));
    EXPECT_EQ(shown(), "c");
    EXPECT_TRUE(p.hasTimer());
    p.update({abc[0], abc[1]}, {});
    EXPECT_EQ(shown(), "a");
    // Emptied: the item fades out.
    p.update({}, {});
    EXPECT_EQ(shown(), std::nullopt);
    // One second outlasts the 0.35 s fade, after which no layer may be left behind.
    timers.advance(1);
    EXPECT_EQ(layersInContainer(), 0u);
}

TEST_F(PagerRendererTest, PausingStopsTheTimerAndResumingStartsAFullInterval) {
    auto& p = make(Mode::page(5));
    // Pausing before the first update must keep that update from starting the timer.
    p.setPaused(true);
    p.update({fakeItem("a", 40), fakeItem("b", 40)}, {});
    EXPECT_FALSE(p.hasTimer());
    timers.advance(3);
    p.setPaused(false);
    // The three paused seconds do not count towards the interval: the next turn is a full 5 s
    // after resuming.
    EXPECT_EQ(timers.next()->due, clock.now() + 5);
    timers.advance(4);
    EXPECT_EQ(shown(), "a");
    timers.advance(1);
    EXPECT_EQ(shown(), "b");
    // Updates keep the rhythm of a running timer.
    timers.advance(2);
    // Two of the five seconds have passed. The turn stays due in 3 s, since restarting on each
    // update would let frequent updates hold back paging for good.
    p.update({fakeItem("a", 40), fakeItem("b", 40)}, {});
    EXPECT_EQ(timers.next()->due, clock.now() + 3);
    p.setMode(Mode::still());
    EXPECT_FALSE(p.hasTimer());
}

TEST_F(PagerRendererTest, PlacesTheItemByAlignmentOnThePixelGrid) {
    struct Row {
        Alignment alignment;
        double scale;
        double x;
    };
    // An item of 71 points in a width of 100 leaves 29. Leading stands 4 in, trailing at 29 - 4 =
    // 25, and centre at 29 / 2 = 14.5. That lies on the half-point grid of scale 2 but must round
    // to 15 at scale 1.
    const Row rows[] = {{Alignment::leading, 2, 4},
                        {Alignment::trailing, 2, 25},
                        {Alignment::centre, 2, 14.5},
                        {Alignment::centre, 1, 15}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        auto& p = make(Mode::still(), 100, row.alignment, false, {}, row.scale);
        p.update({fakeItem("a", 60, StatusDot::live)}, {}); // used 71, free 29
        // The y of 11 is half the row height of 22.
        EXPECT_EQ(p.current()->root()->position(), (Point{row.x, 11}));
        EXPECT_EQ(p.current()->textCapacity(), 60);
        EXPECT_TRUE(p.current()->separator()->isHidden());
        pager.reset();
    }
}

TEST_F(PagerRendererTest, FallsBackToShorterTextsWhenTheStripIsNarrow) {
    TickerItem item = fakeItem("a", 80, StatusDot::live);
    item.text.label = "LABEL"; // "LABEL  " + "12-3" = 11
    item.text.value = "12-3";  // 4
    // Width 200 leaves 189 for text, so the full 80 fits; 30 leaves 19, enough for the 11 of label
    // and value; 20 leaves 9, enough for the value's 4. Width 13 leaves 2, less than the shortest
    // text, so the value itself is cut to 2.
    struct Row {
        double width;
        double textWidth;
    };
    // Room for text is the width less 11 for the dot.
    for (const Row& row : {Row{200, 80}, Row{30, 11}, Row{20, 4}, Row{13, 2}}) {
        SCOPED_TRACE(row.width);
        auto& p = make(Mode::still(), row.width, Alignment::leading, false, compact);
        p.update({item}, {});
        EXPECT_EQ(p.current()->text()->bounds().size.width, row.textWidth);
        pager.reset();
    }
}

TEST_F(PagerRendererTest, AddsTheDetailGroupsThatFitBesideTheItem) {
    TickerItem item = fakeItem("a", 60, StatusDot::live); // used 71
    // Groups are listed nearest first and taken in that order. The joining text counts 8 because
    // the fake width is one point per byte and the middle dot takes two bytes in UTF-8.
    item.text.details = {{{"g1-long", E::primary}}, {{"g2", E::primary}}, {{"g3", E::primary}}};
    // Joined: "g1-long" (7) + 8 + "g2" (2) + 8 + "g3" (2) = 27.
    struct Row {
        const char* name;
        Alignment alignment;
        double width;
        double itemX;
        std::optional<double> detailX;
        std::string detailText;
    };
    // A trailing item has its detail on the left, so the groups are written in reverse to keep the
    // first one beside the item. In the last row the budget of 3 would hold "g2", but "g1-long"
    // comes first and does not fit, so no detail is shown.
    const Row rows[] = {
        // x = 300 - 71 - 4 = 225; budget 203; detail 27 wide ends 18 before the item.
        {"trailing, nearest group next to the item", Alignment::trailing, 300, 225, 225 - 18 - 27,
         "g3   \u00b7   g2   \u00b7   g1-long"},
        // x = 4; budget 300 - 4 - 71 - 22 = 203.
        {"leading", Alignment::leading, 300, 4, 4 + 71 + 18, "g1-long   \u00b7   g2   \u00b7   g3"},
        // budget 300 - 71 - 26 = 203: the pair is centred: (300 - 71 - 18 - 27) / 2 = 92.
        {"centre as a pair", Alignment::centre, 300, 92, 92 + 71 + 18, "g1-long   \u00b7   g2   \u00b7   g3"},
        // x = 120 - 71 - 4 = 45; budget 23 holds two groups (17), the far one dropped.
        {"trailing drops from the far end", Alignment::trailing, 120, 45, 45 - 18 - 17,
         "g2   \u00b7   g1-long"},
        // budget 100 - 71 - 26 = 3: no detail, the item centred alone.
        {"no room", Alignment::centre, 100, 14.5, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& p = make(Mode::still(), row.width, row.alignment, true);
        p.update({item}, {});
        EXPECT_DOUBLE_EQ(p.current()->root()->position().x, row.itemX);
        const ItemLayer* detail = p.currentDetail();
        ASSERT_EQ(detail != nullptr, row.detailX.has_value());
        if (detail) {
            EXPECT_DOUBLE_EQ(detail->root()->position().x, *row.detailX);
            EXPECT_FALSE(detail->hasDot());
            // Capacity equals the byte length of the joined text, so the detail is exactly as wide
            // as the groups that were kept.
            EXPECT_EQ(detail->textCapacity(), static_cast<double>(row.detailText.size()));
        }
        // An unchanged update keeps both layers.
        const ItemLayer* before = p.current();
        p.update({item}, {});
        EXPECT_EQ(p.current(), before);
        EXPECT_EQ(p.currentDetail(), detail);
        pager.reset();
    }
}

TEST_F(PagerRendererTest, TearDownStopsTheTimerAndEmptiesTheContainer) {
    auto& p = make(Mode::page(5));
    p.update({fakeItem("a", 40), fakeItem("b", 40)}, {});
    // Unlike an update with an empty list, which fades the item out, this removes the layers at
    // once, without time passing.
    p.tearDown();
    EXPECT_FALSE(p.hasTimer());
    EXPECT_EQ(timers.count(), 0u);
    EXPECT_EQ(layersInContainer(), 0u);
    EXPECT_EQ(shown(), std::nullopt);

    // The pager still accepts an update after being torn down, and destroying it afterwards must
    // leave no timer behind either.
    p.update({fakeItem("a", 40)}, {});
    pager.reset(); // a released pager is never called back
    EXPECT_EQ(timers.count(), 0u);
}

} // namespace
} // namespace corvane
