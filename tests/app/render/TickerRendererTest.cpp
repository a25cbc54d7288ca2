/*
 * Drives a TickerRenderer through configurations, item updates, pauses and visibility changes, and
 * checks which of marquee, pager or wings it builds and what one hands to the next. The tests read
 * the result from the layer tree, from the marquee's conveyor and from the armed timers. Time
 * stands still until a test advances the timers, so positions and fades can be compared exactly.
 * Most tests deliver items and then configure; two configure first, because a marquee that is
 * built empty starts differently. Many checks compare pointers, serials or the render cache before
 * and after a change, to tell an update in place from a rebuild.
 */
#include "app/render/TickerRenderer.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/app/render/FakeText.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/QtTestApplication.h"

#include "platform/layers/BasicAnimation.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::fakeItem;
using Configuration = TickerRenderer::Configuration;
using Layout = Configuration::Layout;
using Mode = PagerRenderer::Mode;
using Items = std::vector<TickerItem>;
using Pulse = ChangeDetector::Pulse;

// The container is placed at the strip's origin, so positions in the band count from x 20 of the
// ticker's layer. A band position of 600 is the strip's right edge; hit tests, which use the
// ticker's own coordinates, have to add the 20.
const Rect strip{20, 0, 600, 22};

// The speed is in points a second, so 2 seconds at the default 40 move the band 80 points. The
// page interval of 5 is why tests advance by 5 to turn one page.
Configuration lineIn(TickerMode mode, double speed = 40) {
    Configuration configuration;
    configuration.layout = Layout::line(strip);
    configuration.mode = mode;
    configuration.speed = speed;
    configuration.pageInterval = 5;
    return configuration;
}

// Only the layout differs from lineIn, so the page interval stays 5. The wings cover 0 to 250 and
// 350 to 600, which leaves a gap of 100 points between them.
Configuration wingsIn(TickerMode mode, double speed = 40) {
    Configuration configuration = lineIn(mode, speed);
    configuration.layout = Layout::wings({0, 0, 250, 22}, {350, 0, 250, 22});
    return configuration;
}

// Member order matters here: the timers are built on the clock, and the ticker from the rasterizer
// and the timers. C++ destroys members in reverse, so the ticker goes before the things it was
// built from.
class TickerRendererTest : public ::testing::Test {
protected:
    // The body of a constructor runs after the member initializers, so this call comes after text
    // and ticker are constructed but before a test body delivers items.
    TickerRendererTest() { testing::qtTestApplication(); }

    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    const QtTextRasterizer text;
    // Held by pointer so that the table tests can start each row with a fresh ticker while the
    // clock and the timers carry on.
    std::unique_ptr<TickerRenderer> ticker = std::make_unique<TickerRenderer>(text, timers);
    // Real text: some 7 points a character.
    const Items items{fakeItem("a", 10, StatusDot::live), fakeItem("b", 14),
                      fakeItem("c", 12, StatusDot::idle), fakeItem("d", 16)};

    // The left edges of the marquee's occurrences now, in order.
    std::vector<std::pair<std::string, double>> band() const {
        // Needs a running marquee, since the pointer is used unchecked; tests assert on it or
        // configure scroll mode first. The edges are taken at the current track time, so the same
        // occurrences give other numbers once the timers have advanced.
        std::vector<std::pair<std::string, double>> result;
        const MarqueeRenderer* marquee = ticker->marquee();
        for (const auto& o : marquee->conveyor().occurrences())
            result.emplace_back(o.itemID, marquee->conveyor().leftEdge(o, marquee->trackTime()));
        return result;
    }
};

// Items and the pause given before a configuration must build no layers and start no timers, yet
// must not be lost: the first configuration then shows item a, already paused.
TEST_F(TickerRendererTest, StartsEmptyAndKeepsItemsUntilTheFirstConfiguration) {
    EXPECT_EQ(ticker->configuration(), std::nullopt);
    EXPECT_TRUE(ticker->layer()->sublayers().empty());
    // The render cache is there before any configuration, at scale 2 and the strip's height of 22.
    EXPECT_EQ(ticker->renders()->scale(), 2);
    EXPECT_EQ(ticker->renders()->height(), 22);
    ticker->update(items, {});
    ticker->setPaused(true);
    ticker->rebuild();
    EXPECT_TRUE(ticker->layer()->sublayers().empty());
    EXPECT_EQ(timers.count(), 0u);

    ticker->configure(lineIn(TickerMode::page));
    ASSERT_NE(ticker->pager(), nullptr);
    EXPECT_EQ(ticker->pager()->currentID(), "a");
    EXPECT_TRUE(ticker->pager()->isPaused());
    EXPECT_EQ(ticker->pager()->container()->position(), (Point{20, 0}));
}

// A filled start lays the items out from 12 points in, so the strip isn't blank while the first
// item travels in from the right edge.
TEST_F(TickerRendererTest, AFirstMarqueeStartsFullWithItsFirstItemTwelvePointsIn) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::scroll));
    ASSERT_NE(ticker->marquee(), nullptr);
    EXPECT_EQ(ticker->marquee()->container()->position(), (Point{20, 0}));
    const auto placed = band();
    ASSERT_GE(placed.size(), 2u);
    // No time has passed since the marquee was built, so the edge is exactly 12 and needs no
    // tolerance.
    EXPECT_EQ(placed[0], (std::pair<std::string, double>{"a", 12}));
    EXPECT_EQ(placed[1].first, "b"); // directly behind, not from the edge
    EXPECT_LT(placed[1].second, 600);
    // The right edge is at 600 and the band has to reach one more strip width beyond it, so its
    // tail lies at 1200 or further.
    EXPECT_GE(ticker->marquee()->conveyor().tailEdge(ticker->marquee()->trackTime()), 600 + 600);
    EXPECT_EQ(ticker->renders()->scale(), 2);

    // The same configuration again builds nothing and starts nothing.
    const MarqueeRenderer* marquee = ticker->marquee();
    // The same marquee pointer alone would not show that nothing happened inside it. A new
    // occurrence would take a serial and move nextSerial on, and a newly started timer would show
    // in armed.
    const auto serials = ticker->marquee()->conveyor().nextSerial();
    const auto armed = timers.armed();
    ticker->configure(lineIn(TickerMode::scroll));
    EXPECT_EQ(ticker->marquee(), marquee);
    EXPECT_EQ(ticker->marquee()->conveyor().nextSerial(), serials);
    EXPECT_EQ(timers.armed(), armed);
}

// The marquee exists before it has anything to show, so its filled start waits for the first
// items. The pulse that comes with them is dropped, even though it is major; the next one plays.
TEST_F(TickerRendererTest, AMarqueeBuiltWithoutItemsStartsFullAtTheFirstItemsWithoutTheirPulses) {
    ticker->configure(lineIn(TickerMode::scroll));
    ASSERT_NE(ticker->marquee(), nullptr);
    EXPECT_TRUE(ticker->marquee()->conveyor().occurrences().empty());
    ticker->update(items, {Pulse{"a", "test.change", true, std::nullopt, std::nullopt}});
    EXPECT_EQ(band().front(), (std::pair<std::string, double>{"a", 12}));
    // Looked up by serial, because one item can stand in the band several times. The pointer is
    // used again after the second update, so the test relies on that update keeping the
    // occurrence's layer.
    const auto* first = ticker->marquee()->layer(ticker->marquee()->conveyor().occurrences().front().serial);
    EXPECT_EQ(first->bright()->animation("pulse"), nullptr);
    // From then on updates go to the marquee as they come.
    ticker->update(items, {Pulse{"a", "test.change", false, std::nullopt, std::nullopt}});
    EXPECT_NE(first->bright()->animation("pulse"), nullptr);
}

// Scrolling needs both a line layout and a speed above 0. At speed 0 a line falls back to a still
// pager, and wings turn scroll into still at 80 as well.
TEST_F(TickerRendererTest, MapsModesAndSpeedsToPresentations) {
    // An empty mode means that the presentation must not exist, so each row also checks that the
    // other two were not built.
    struct Row {
        const char* name;
        Configuration configuration;
        bool marquee;
        std::optional<Mode> pagerMode;
        std::optional<Mode> wingsMode;
    };
    Configuration pinned = lineIn(TickerMode::pinned);
    pinned.pinnedID = "c";
    Configuration pinnedWings = wingsIn(TickerMode::pinned);
    pinnedWings.pinnedID = "c";
    const Row rows[] = {
        {"scroll", lineIn(TickerMode::scroll), true, std::nullopt, std::nullopt},
        {"scroll at 0 holds still", lineIn(TickerMode::scroll, 0), false, Mode::still(), std::nullopt},
        {"page", lineIn(TickerMode::page), false, Mode::page(5), std::nullopt},
        {"pinned", pinned, false, Mode::pinned("c"), std::nullopt},
        {"wings never scroll", wingsIn(TickerMode::scroll, 80), false, std::nullopt, Mode::still()},
        {"wings page", wingsIn(TickerMode::page), false, std::nullopt, Mode::page(5)},
        {"wings pinned", pinnedWings, false, std::nullopt, Mode::pinned("c")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh ticker for each row, so no row starts from what the row before handed over. The
        // timers are shared, so the count of 0 further down also requires the replaced ticker to
        // have left none armed.
        ticker = std::make_unique<TickerRenderer>(text, timers);
        ticker->update(items, {});
        ticker->configure(row.configuration);
        EXPECT_EQ(ticker->marquee() != nullptr, row.marquee);
        // The pointer is turned into an optional mode, so a pager that isn't there compares equal
        // to the row's empty mode instead of being dereferenced.
        EXPECT_EQ(ticker->pager() ? std::optional(ticker->pager()->mode()) : std::nullopt, row.pagerMode);
        EXPECT_EQ(ticker->wings() ? std::optional(ticker->wings()->mode()) : std::nullopt, row.wingsMode);
        // An empty optional never equals a mode, so this block runs only for the scroll row at
        // speed 0.
        if (row.pagerMode == Mode::still()) {
            EXPECT_EQ(ticker->pager()->currentID(), "a");
            EXPECT_EQ(timers.count(), 0u);
        }
        if (ticker->wings()) {
            EXPECT_EQ(ticker->wings()->left().container()->position(), (Point{0, 0}));
            EXPECT_EQ(ticker->wings()->right().container()->position(), (Point{350, 0}));
            EXPECT_EQ(ticker->layer()->sublayers().size(), 2u);
        }
    }
}

// The first marquee is replaced before its items arrive, while its filled start is still due. If
// that debt outlived it, the next update would lay a second band from 12 points in over the one
// that is already running.
TEST_F(TickerRendererTest, AFilledStartStillOwedGoesWithTheMarqueeThatOwedIt) {
    ticker->configure(lineIn(TickerMode::scroll)); // no items yet: the marquee waits
    ticker->configure(lineIn(TickerMode::page));
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::scroll)); // seeded where the pager showed a
    const auto seeded = band();
    ASSERT_EQ(seeded.front().first, "a");
    // Without this the test would prove nothing: a band seeded at 12 would look the same as a
    // filled start.
    ASSERT_GT(seeded.front().second, 12);

    // The next delivery updates the running band; no second copy lands 12 points in.
    ticker->update(items, {});
    const auto placed = band();
    EXPECT_EQ(placed.front(), seeded.front());
    const auto& occurrences = ticker->marquee()->conveyor().occurrences();
    for (size_t i = 1; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        // Each occurrence must begin at or behind the right edge of the one before, which is its
        // left edge plus its width. The indexes match because band() walks the same list; 1e-9
        // allows for rounding.
        EXPECT_GE(placed[i].second, placed[i - 1].second + occurrences[i - 1].width - 1e-9);
    }
}

// A change of speed alone must not disturb the band: the marquee, its serials and the render cache
// all stay, and only the rate of the track changes.
TEST_F(TickerRendererTest, ASpeedChangeRetimesTheRunningMarqueeInPlace) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::scroll));
    MarqueeRenderer* marquee = ticker->marquee();
    const auto serials = marquee->conveyor().nextSerial();
    const auto renders = ticker->renders();

    ticker->configure(lineIn(TickerMode::scroll, 80));
    EXPECT_EQ(ticker->marquee(), marquee);
    // 80 points a second against the 40 it started with gives a rate of 2.
    EXPECT_EQ(marquee->rate(), 2);
    EXPECT_EQ(marquee->track()->speed(), 2);
    EXPECT_EQ(marquee->conveyor().nextSerial(), serials);
    EXPECT_EQ(ticker->renders(), renders);

    // Paused: stored, applied on resume.
    ticker->setPaused(true);
    ticker->configure(lineIn(TickerMode::scroll, 20));
    // Rate and track speed are separate values. While paused the track stands at 0 and the rate
    // already holds 20 / 40 = 0.5, which resuming then gives to the track.
    EXPECT_EQ(marquee->rate(), 0.5);
    EXPECT_EQ(marquee->track()->speed(), 0);
    ticker->setPaused(false);
    EXPECT_EQ(marquee->track()->speed(), 0.5);
}

// The shown item must not jump when the pager gives way, so b starts in the band at the x it had
// as a page. As nothing moves at that moment, the pager goes at once, without a fade.
TEST_F(TickerRendererTest, PageToScrollStartsTheShownItemWhereItStands) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::page));
    timers.advance(5); // the pager shows b
    const PagerRenderer* pager = ticker->pager();
    ASSERT_EQ(pager->currentID(), "b");
    // Read before the next configure, which takes the pager away.
    const double x = pager->current()->root()->position().x;
    const auto renders = ticker->renders();

    ticker->configure(lineIn(TickerMode::scroll));
    ASSERT_NE(ticker->marquee(), nullptr);
    const auto placed = band();
    EXPECT_EQ(placed[0], (std::pair<std::string, double>{"b", x}));
    const double bRight = x + ticker->marquee()->conveyor().occurrences()[0].width;
    // c can start at the right edge only if b ends before it; a b reaching past 600 would overlap
    // it there.
    ASSERT_LT(bRight, 600);
    EXPECT_EQ(placed[1], (std::pair<std::string, double>{"c", 600})); // from the right edge
    EXPECT_EQ(ticker->renders(), renders);                            // the cache is kept
    EXPECT_EQ(ticker->marquee()->container()->animation("fade"), nullptr);
    EXPECT_EQ(ticker->layer()->sublayers().size(), 1u); // the pager has gone at once
    EXPECT_EQ(ticker->layer()->sublayers().front(), ticker->marquee()->container());
}

// The other direction can't line up a moving band with a page, so both stay in the layer tree
// during a fade of 0.35 seconds. Only then is the marquee taken out and emptied.
TEST_F(TickerRendererTest, ScrollToPageCrossfadesAndTearsTheMarqueeDownAfterwards) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::scroll));
    // Taken before the switch, because the ticker no longer offers the marquee's container once
    // the pager has replaced it.
    const LayerPtr marqueeContainer = ticker->marquee()->container();
    const auto renders = ticker->renders();

    ticker->configure(lineIn(TickerMode::page));
    ASSERT_NE(ticker->pager(), nullptr);
    EXPECT_EQ(ticker->renders(), renders);
    const auto* fade = dynamic_cast<const BasicAnimation*>(ticker->pager()->container()->animation("fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration, 0.35);
    EXPECT_EQ(fade->from, std::optional<LayerValue>(0.0));
    // The layer's own opacity takes its end value at once, while the animation still shows the way
    // there. Both are checked, since 0 without an animation would be a sudden cut.
    EXPECT_EQ(marqueeContainer->opacity(), 0);
    EXPECT_NE(marqueeContainer->animation("opacity"), nullptr); // fading out
    EXPECT_EQ(ticker->layer()->sublayers().size(), 2u);
    EXPECT_FALSE(marqueeContainer->sublayers().front()->sublayers().empty()); // still moving

    // Just past the fade of 0.35 and far from the page turn at 5, so the page timer is the one
    // left over.
    timers.advance(0.36);
    EXPECT_EQ(marqueeContainer->superlayer(), nullptr);
    EXPECT_TRUE(marqueeContainer->sublayers().front()->sublayers().empty()); // torn down
    EXPECT_EQ(ticker->layer()->sublayers().size(), 1u);
    EXPECT_EQ(timers.count(), 1u); // only the page timer
}

// A new interval, mode or pinned item goes to the pager that is already there, which the unchanged
// pointers show. The second half checks the same for a pair of wings.
TEST_F(TickerRendererTest, ModeIntervalAndPinChangesRetargetThePagerInPlace) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::page));
    const PagerRenderer* pager = ticker->pager();
    Configuration next = lineIn(TickerMode::page);
    next.pageInterval = 9;
    ticker->configure(next);
    EXPECT_EQ(ticker->pager(), pager);
    EXPECT_EQ(pager->mode(), Mode::page(9));
    next.mode = TickerMode::pinned;
    // The pager still shows a here, so finding d right after configure shows that pinning moves
    // the page at once, without waiting for a tick.
    next.pinnedID = "d";
    ticker->configure(next);
    EXPECT_EQ(ticker->pager(), pager);
    EXPECT_EQ(pager->currentID(), "d");

    Configuration wings = wingsIn(TickerMode::page);
    ticker->configure(wings);
    const WingsRenderer* pair = ticker->wings();
    ASSERT_NE(pair, nullptr);
    wings.mode = TickerMode::scroll;
    ticker->configure(wings);
    EXPECT_EQ(ticker->wings(), pair);
    EXPECT_EQ(pair->mode(), Mode::still());
}

// These settings change how items are drawn or placed, so the ticker makes a new render cache and
// a new marquee. The pause carries over but the band's place does not: it begins again at 12.
TEST_F(TickerRendererTest, GeometryScaleAndTextOptionsRebuildWithThePauseState) {
    struct Row {
        const char* name;
        // Edits a single field of a configuration already in use, so a rebuild can only come from
        // that field.
        std::function<void(Configuration&)> change;
    };
    const Row rows[] = {
        {"geometry",
         [](Configuration& c) {
             c.layout = Layout::line({20, 0, 500, 22});
         }},
        {"scale",
         [](Configuration& c) {
             c.scale = 1;
         }},
        {"alignment",
         [](Configuration& c) {
             c.alignment = PagerRenderer::Alignment::leading;
         }},
        {"compact text",
         [](Configuration& c) {
             c.allowsCompactText = true;
         }},
        {"details",
         [](Configuration& c) {
             c.showsDetail = true;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ticker = std::make_unique<TickerRenderer>(text, timers);
        ticker->update(items, {});
        Configuration configuration = lineIn(TickerMode::scroll);
        ticker->configure(configuration);
        ticker->setPaused(true);
        const LayerPtr before = ticker->marquee()->container();
        const auto renders = ticker->renders();
        row.change(configuration);
        ticker->configure(configuration);
        ASSERT_NE(ticker->marquee(), nullptr);
        EXPECT_NE(ticker->marquee()->container(), before);
        EXPECT_EQ(before->superlayer(), nullptr);
        EXPECT_NE(ticker->renders(), renders);
        EXPECT_EQ(ticker->renders()->scale(), configuration.scale);
        EXPECT_TRUE(ticker->marquee()->isPaused());
        EXPECT_EQ(ticker->layer()->sublayers().size(), 1u);
        EXPECT_EQ(band().front(), (std::pair<std::string, double>{"a", 12})); // starts over, full
    }
}

// Each new presentation has to take on the ticker's pause, in both directions, or switching modes
// would set a paused ticker moving.
TEST_F(TickerRendererTest, PauseHoldsAcrossHandOvers) {
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::page));
    ticker->setPaused(true);
    EXPECT_EQ(timers.count(), 0u);
    ticker->configure(lineIn(TickerMode::scroll));
    ASSERT_NE(ticker->marquee(), nullptr);
    EXPECT_TRUE(ticker->marquee()->isPaused());
    ticker->configure(lineIn(TickerMode::page));
    EXPECT_TRUE(ticker->pager()->isPaused());
    // One second outlasts the crossfade of 0.35, so a count of 0 also shows that the paused pager
    // has armed no page timer.
    timers.advance(1);
    EXPECT_EQ(timers.count(), 0u);
}

// A fade that is turned round half-way must go on from the opacity on screen. Starting from the
// layer's own value, already 0, would make the ticker blink out first.
TEST_F(TickerRendererTest, VisibilityFadesFromWhatIsOnScreen) {
    const LayerPtr& layer = ticker->layer();
    ticker->setVisible(true, true); // already visible
    EXPECT_EQ(layer->animation("visibility"), nullptr);

    ticker->setVisible(false, true);
    const auto* hide = dynamic_cast<const BasicAnimation*>(layer->animation("visibility"));
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->duration, 0.18);
    EXPECT_EQ(hide->timingFunction, TimingFunction::easeInEaseOut());
    EXPECT_EQ(layer->opacity(), 0);

    timers.advance(0.09); // half-way out, show again from there
    // Half of the 0.18 seconds has gone. The curve eases evenly at both ends, so the value should
    // be near 0.5; the wide bounds only make sure that the fade is under way.
    const double shownNow = layer->presentation().opacity;
    EXPECT_GT(shownNow, 0.1);
    EXPECT_LT(shownNow, 0.9);
    ticker->setVisible(true, true);
    const auto* show = dynamic_cast<const BasicAnimation*>(layer->animation("visibility"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->from, std::optional<LayerValue>(shownNow));
    EXPECT_EQ(show->to, std::optional<LayerValue>(1.0));

    // Without animation the running fade is removed too, so the opacity on screen drops to 0 at
    // the same moment.
    ticker->setVisible(false, false);
    EXPECT_EQ(layer->animation("visibility"), nullptr);
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_EQ(layer->presentation().opacity, 0);
}

// The pager answers with its item for a point anywhere, the marquee only where an item stands, and
// the wings with none.
TEST_F(TickerRendererTest, HitTestingPerPresentation) {
    EXPECT_EQ(ticker->itemID({100, 11}), std::nullopt);
    ticker->update(items, {});
    ticker->configure(lineIn(TickerMode::page));
    EXPECT_EQ(ticker->itemID({-500, 300}), "a"); // the shown item, wherever the point

    ticker->configure(lineIn(TickerMode::scroll));
    const auto placed = band();
    // 20 for the strip's origin, then the item's left edge, then 5 to land inside it; y 11 is the
    // middle of the height of 22.
    EXPECT_EQ(ticker->itemID({20 + placed[1].second + 5, 11}), placed[1].first);
    // The pager handed a over where it stood, which leaves empty room on its left, and this point
    // is 5 points into that room.
    EXPECT_EQ(ticker->itemID({20 + 5, 11}), std::nullopt); // before the first item
    timers.advance(2);                                     // 80 points on
    // Uses the edges read before the advance: 2 seconds at 40 points a second have moved the item
    // 80 to the left.
    EXPECT_EQ(ticker->itemID({20 + placed[1].second - 80 + 5, 11}), placed[1].first);

    ticker->configure(wingsIn(TickerMode::scroll));
    // This point lies inside the left wing, which runs from 0 to 250, and still gives no item.
    EXPECT_EQ(ticker->itemID({100, 11}), std::nullopt);
}

// The interlude is set before there are items or a configuration, and must reach the pager and
// then the marquee that replaces it. With a single item in the list, one page turn is enough to
// get to it.
TEST_F(TickerRendererTest, TheInterludeReachesThePresentation) {
    ticker->setInterlude(fakeItem("q", 40));
    ticker->update({items[0]}, {});
    ticker->configure(lineIn(TickerMode::page));
    timers.advance(5);
    EXPECT_EQ(ticker->pager()->currentID(), "q");
    ticker->configure(lineIn(TickerMode::scroll));
    EXPECT_EQ(ticker->marquee()->queue().interlude, "q");
}

} // namespace
} // namespace corvane
