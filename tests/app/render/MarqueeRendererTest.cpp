#include "app/render/MarqueeRenderer.h"
#include "tests/app/render/FakeText.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"

#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/KeyframeAnimation.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane {
namespace {

using testing::fakeItem;
using Pulse = ChangeDetector::Pulse;
using Items = std::vector<TickerItem>;
using Armed = testing::ManualTimerService::Armed;

// With a slack of 7 and no dot, an item of text width w takes a slot of w + 33.
constexpr double slack = 7;
constexpr int slot100 = 67;
constexpr int slot120 = 87;

Pulse pulseOf(const std::string& id, bool major) {
    return {id, "test.change", major, std::nullopt, std::nullopt};
}

class MarqueeRendererTest : public ::testing::Test {
protected:
    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    std::shared_ptr<RenderCache> cache = testing::fakeRenderCache();
    std::unique_ptr<MarqueeRenderer> marquee;

    MarqueeRenderer& make(double width, double speed = 40) {
        marquee = std::make_unique<MarqueeRenderer>(Size{width, 22}, speed, cache, timers, slack);
        return *marquee;
    }

    static double shownLeft(const ItemLayer& layer) { return layer.root()->presentation().position.x; }

    // Every placed layer shows its left edge where the conveyor says it is.
    void expectLayersFollowConveyor() const {
        const double t = marquee->trackTime();
        size_t checked = 0;
        for (const auto& occurrence : marquee->conveyor().occurrences()) {
            const ItemLayer* layer = marquee->layer(occurrence.serial);
            ASSERT_NE(layer, nullptr);
            const double expected = std::max(marquee->conveyor().leftEdge(occurrence, t), -occurrence.width);
            EXPECT_NEAR(shownLeft(*layer), expected, 1e-6) << occurrence.itemID;
            ++checked;
        }
        EXPECT_GT(checked, 0u);
    }

    std::vector<std::string> placedIDs() const {
        std::vector<std::string> ids;
        for (const auto& o : marquee->conveyor().occurrences())
            ids.push_back(o.itemID);
        return ids;
    }
    std::vector<int64_t> serials() const {
        std::vector<int64_t> result;
        for (const auto& o : marquee->conveyor().occurrences())
            result.push_back(o.serial);
        return result;
    }
    const ItemLayer& firstLayerOf(const std::string& id) const {
        for (const auto& o : marquee->conveyor().occurrences())
            if (o.itemID == id)
                return *marquee->layer(o.serial);
        throw std::logic_error("no occurrence of " + id);
    }
    double leftEdgeOf(const std::string& id) const {
        for (const auto& o : marquee->conveyor().occurrences())
            if (o.itemID == id)
                return marquee->conveyor().leftEdge(o, marquee->trackTime());
        throw std::logic_error("no occurrence of " + id);
    }
};

TEST_F(MarqueeRendererTest, BuildsAClippedStripWithEdgeFadesAndPlacesNothing) {
    auto& m = make(300);
    const LayerPtr& container = m.container();
    EXPECT_EQ(container->bounds(), Rect(0, 0, 300, 22));
    EXPECT_EQ(container->anchorPoint(), (Point{0, 0}));
    EXPECT_TRUE(container->masksToBounds());
    ASSERT_EQ(container->sublayers().size(), 3u);
    EXPECT_EQ(container->sublayers()[0], m.track());
    EXPECT_EQ(m.track()->frame(), Rect(0, 0, 300, 22));
    const auto& left = container->sublayers()[1]->model();
    const auto& right = container->sublayers()[2]->model();
    EXPECT_EQ(left.kind, LayerKind::gradient);
    EXPECT_EQ(left.frame(), Rect(0, 0, 12, 22));
    EXPECT_EQ(left.startPoint, (Point{0, 0.5}));
    EXPECT_EQ(left.endPoint, (Point{1, 0.5}));
    EXPECT_EQ(left.colors, (std::vector<Color>{Color::black(), Color::clear()}));
    EXPECT_EQ(right.frame(), Rect(288, 0, 12, 22));
    EXPECT_EQ(right.startPoint, (Point{1, 0.5}));
    EXPECT_EQ(right.endPoint, (Point{0, 0.5}));
    EXPECT_TRUE(m.conveyor().occurrences().empty());
    EXPECT_EQ(timers.count(), 0u);
}

TEST_F(MarqueeRendererTest, ScrollsAtTheConfiguredSpeedThroughTheTrackRateOnly) {
    struct Row {
        const char* name;
        double created;
        std::optional<double> setTo;
        double trackSpeed;
        double pointsIn10s;
    };
    const Row rows[] = {
        {"0.5 at creation creeps at 1 pt/s", 0.5, std::nullopt, 0.025, 10},
        {"0 at creation creeps at 1 pt/s", 0, std::nullopt, 0.025, 10},
        {"set to 0.5 while running", 40, 0.5, 0.0125, 5},
        {"80 at creation", 80, std::nullopt, 2, 800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& m = make(300, row.created);
        if (row.setTo)
            m.setSpeed(*row.setTo);
        m.update({fakeItem("a", 2000)}, {}, std::nullopt, true);
        EXPECT_FLOAT_EQ(m.track()->speed(), static_cast<float>(row.trackSpeed));
        const ItemLayer& a = firstLayerOf("a");
        EXPECT_NEAR(shownLeft(a), 300, 1e-6);
        timers.advance(10);
        EXPECT_NEAR(shownLeft(a), 300 - row.pointsIn10s, 1e-3);
        // One linear animation for the whole trip.
        const auto* scroll = dynamic_cast<const BasicAnimation*>(a.root()->animation("scroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->keyPath, "position.x");
        EXPECT_EQ(scroll->fillMode, FillMode::both);
        EXPECT_FALSE(scroll->removedOnCompletion);
        EXPECT_EQ(scroll->timingFunction, TimingFunction::linear());
        marquee.reset();
    }
}

TEST_F(MarqueeRendererTest, LayersFollowTheConveyorAcrossSpeedChangesAndPauses) {
    auto& m = make(300);
    m.update({fakeItem("a", slot100), fakeItem("b", slot120, StatusDot::live), fakeItem("c", 150)}, {},
             std::nullopt, true);
    expectLayersFollowConveyor();
    const auto steps = std::vector<std::function<void()>>{
        [&] { timers.advance(1); },  [&] { m.setSpeed(80); },     [&] { timers.advance(0.7); },
        [&] { m.setPaused(true); },  [&] { timers.advance(5); },  [&] { m.setSpeed(20); },
        [&] { timers.advance(1); },  [&] { m.setPaused(false); }, [&] { timers.advance(1.3); },
        [&] { timers.advance(30); }, [&] { m.setSpeed(120); },    [&] { timers.advance(12.25); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        expectLayersFollowConveyor();
    }
    EXPECT_DOUBLE_EQ(m.rate(), 3);
}

TEST_F(MarqueeRendererTest, SpeedAndPauseTouchOnlyTheTrack) {
    auto& m = make(300);
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    const double begin = m.track()->beginTime();
    const auto armed = timers.armed();
    m.setSpeed(40); // the speed in force: nothing changes
    EXPECT_EQ(m.track()->beginTime(), begin);
    EXPECT_EQ(timers.armed(), armed);

    m.setPaused(true);
    EXPECT_EQ(m.track()->speed(), 0);
    EXPECT_EQ(timers.count(), 0u);
    m.setSpeed(80);
    EXPECT_EQ(m.rate(), 2);
    EXPECT_EQ(m.track()->speed(), 0); // stored only
    const double before = leftEdgeOf("a");
    timers.advance(20);
    EXPECT_EQ(leftEdgeOf("a"), before);

    m.setPaused(false); // resumes at the new speed and re-arms at once
    EXPECT_EQ(m.track()->speed(), 2);
    EXPECT_EQ(timers.count(), 1u);
    timers.advance(1);
    EXPECT_NEAR(leftEdgeOf("a"), before - 80, 1e-6);
}

TEST_F(MarqueeRendererTest, FillsTheLookaheadBeyondTheRightEdge) {
    struct Row {
        double width;
        double tailAtLeast;
    };
    for (const Row& row : {Row{300, 900}, Row{800, 1600}}) {
        SCOPED_TRACE(row.width);
        auto& m = make(row.width);
        m.update({fakeItem("a", 70), fakeItem("b", 90)}, {}, std::nullopt, true);
        const double t = m.trackTime();
        EXPECT_GE(m.conveyor().tailEdge(t), row.tailAtLeast);
        const auto& occurrences = m.conveyor().occurrences();
        EXPECT_EQ(m.conveyor().leftEdge(occurrences.front(), t), row.width); // starts at the right edge
        // The last one was placed while the tail was still short of the lookahead.
        EXPECT_LT(m.conveyor().leftEdge(occurrences.back(), t), row.tailAtLeast);
        EXPECT_EQ(m.layerCount(), occurrences.size());
        marquee.reset();
    }
}

TEST_F(MarqueeRendererTest, RefillWaitsUntilTheTailNearsTheEdgeWithATenthAsLeeway) {
    auto& m = make(300);
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true); // tail at 900: 600 beyond
    EXPECT_EQ(timers.next(), (Armed{1012, 1.2, {}}));
    timers.advance(2.5); // tail 500 beyond the right edge
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    ASSERT_EQ(timers.count(), 1u);
    EXPECT_NEAR(timers.next()->due, 1002.5 + 9.5, 1e-9);
    EXPECT_DOUBLE_EQ(timers.next()->leeway, 0.95);

    // Short waits keep a leeway of 100 ms.
    timers.advance(9);
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    EXPECT_NEAR(timers.next()->due, 1012, 1e-9);
    EXPECT_DOUBLE_EQ(timers.next()->leeway, 0.1);

    // At rate 2 the same distance takes half the real time.
    m.setSpeed(80);
    EXPECT_NEAR(timers.next()->due, 1011.75, 1e-9);

    // The tick drops what has left, refills and re-arms.
    const size_t before = m.conveyor().occurrences().size();
    timers.advance(0.25);
    EXPECT_EQ(before, 6u);
    EXPECT_EQ(m.conveyor().occurrences().size(), 6u - 1 + 5); // one gone, five more from 420 to 920
    EXPECT_GE(m.conveyor().tailEdge(m.trackTime()), 900);
    EXPECT_EQ(m.layerCount(), m.conveyor().occurrences().size());
    EXPECT_EQ(timers.count(), 1u);
}

TEST_F(MarqueeRendererTest, AnIdleStripArmsNoTimer) {
    auto& m = make(300);
    m.update({}, {pulseOf("x", true)}, std::nullopt, true);
    EXPECT_TRUE(m.conveyor().occurrences().empty());
    EXPECT_EQ(timers.count(), 0u);

    // An interlude alone is never shown.
    m.update({}, {}, fakeItem("q", 50), true);
    EXPECT_TRUE(m.conveyor().occurrences().empty());
    EXPECT_EQ(timers.count(), 0u);

    // Items arrive: the band starts at the right edge and the timer runs.
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    EXPECT_EQ(timers.count(), 1u);

    // The items go: what is on screen scrolls out, one last tick clears it, then nothing.
    timers.advance(3);
    m.update({}, {}, std::nullopt, true);
    EXPECT_FALSE(m.conveyor().occurrences().empty());
    ASSERT_EQ(timers.count(), 1u);
    const double tail = m.conveyor().tailEdge(m.trackTime());
    EXPECT_NEAR(timers.next()->due, clock.now() + tail / 40, 1e-9);
    timers.advance(60);
    EXPECT_TRUE(m.conveyor().occurrences().empty());
    EXPECT_EQ(m.layerCount(), 0u);
    EXPECT_EQ(timers.count(), 0u);

    m.update({fakeItem("b", slot100)}, {}, std::nullopt, true);
    EXPECT_EQ(leftEdgeOf("b"), 300);
    EXPECT_EQ(timers.count(), 1u);
}

TEST_F(MarqueeRendererTest, FirstUpdateStartsOnlyWhenAskedTo) {
    auto& m = make(300);
    m.update({fakeItem("a", slot100)}, {pulseOf("a", false)}, std::nullopt, false);
    EXPECT_TRUE(m.conveyor().occurrences().empty());
    EXPECT_EQ(m.capacity("a"), 74);
    EXPECT_EQ(m.queue().order, std::vector<std::string>{"a"});
    EXPECT_EQ(timers.count(), 0u);

    // Seeded start: the item where the pager showed it, the next one from the right edge.
    m.start("a", 40.0, true);
    EXPECT_EQ(placedIDs().front(), "a");
    EXPECT_EQ(leftEdgeOf("a"), 40);
    EXPECT_EQ(m.conveyor().leftEdge(m.conveyor().occurrences()[1], m.trackTime()), 300);
    EXPECT_EQ(timers.count(), 1u);

    // With something placed, startIfEmpty false behaves as true.
    const auto before = serials();
    m.update({fakeItem("b", slot100), fakeItem("a", slot100)}, {}, std::nullopt, false);
    EXPECT_NE(serials(), before);
}

TEST_F(MarqueeRendererTest, CapacityHoldsWithinASlackEitherWay) {
    struct Row {
        int width;
        double capacity;
        bool rebuilds;
    };
    const Row rows[] = {{100, 107, false}, {93, 107, false}, {107, 107, false},
                        {108, 115, true},  {92, 99, true},   {100, 107, true}};
    auto& m = make(300);
    m.update({fakeItem("a", 100), fakeItem("b", 40)}, {}, std::nullopt, true);
    timers.advance(1); // the first a on screen
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        // Only occurrences not yet entered are rebuilt; those on screen keep their serials.
        const auto before = serials();
        m.update({fakeItem("a", row.width), fakeItem("b", 40)}, {}, std::nullopt, true);
        EXPECT_EQ(m.capacity("a"), row.capacity);
        const auto after = serials();
        EXPECT_EQ(after.front(), before.front());
        EXPECT_EQ(after != before, row.rebuilds);
        for (const auto& o : m.conveyor().occurrences())
            if (m.conveyor().leftEdge(o, m.trackTime()) >= 300 && o.itemID == "a") {
                EXPECT_EQ(o.width, row.capacity + 26);
            }
    }
}

TEST_F(MarqueeRendererTest, TextChangesShowInPlaceAndOnScreenSlotsKeepTheirWidth) {
    auto& m = make(300);
    m.update({fakeItem("a", 100), fakeItem("b", 60)}, {}, std::nullopt, true);
    timers.advance(1); // a at 260, on screen
    const ItemLayer& onScreen = firstLayerOf("a");
    const auto layers = m.layerCount();

    // A change that fits: every occurrence shows it in place.
    m.update({fakeItem("a", 104, std::nullopt, "y"), fakeItem("b", 60)}, {}, std::nullopt, true);
    EXPECT_EQ(&firstLayerOf("a"), &onScreen);
    EXPECT_EQ(onScreen.text()->bounds().size.width, 104);
    EXPECT_EQ(m.layerCount(), layers);

    // Outgrown: the slot on screen keeps its room and shows the text cut to it.
    m.update({fakeItem("a", 150), fakeItem("b", 60)}, {}, std::nullopt, true);
    EXPECT_EQ(&firstLayerOf("a"), &onScreen);
    EXPECT_EQ(onScreen.textCapacity(), 107);
    EXPECT_EQ(onScreen.text()->bounds().size.width, 107);
    EXPECT_EQ(m.capacity("a"), 157);

    // Gaining a dot: the one on screen keeps its look, those to come are rebuilt with it.
    m.update({fakeItem("a", 150, StatusDot::live), fakeItem("b", 60)}, {}, std::nullopt, true);
    EXPECT_FALSE(onScreen.hasDot());
    EXPECT_EQ(onScreen.dot()->superlayer(), nullptr);
    for (const auto& o : m.conveyor().occurrences())
        if (o.itemID == "a" && o.serial != m.conveyor().occurrences().front().serial) {
            EXPECT_TRUE(m.layer(o.serial)->hasDot());
        }
}

TEST_F(MarqueeRendererTest, ItemsWaitingOffTheStripAreMeasuredNotDrawn) {
    auto& m = make(300);
    const auto items = [](std::string_view fill) {
        std::vector<TickerItem> list;
        for (int i = 0; i < 20; ++i)
            list.push_back(fakeItem("i" + std::to_string(i), 100, std::nullopt, i == 19 ? fill : "x"));
        return list;
    };
    m.update(items("x"), {}, std::nullopt, true);
    const std::vector<std::string> placed = placedIDs();
    ASSERT_LT(placed.size(), 20u);
    EXPECT_EQ(cache->entryCount(), std::set<std::string>(placed.begin(), placed.end()).size());
    EXPECT_EQ(cache->entryCount() + cache->widthCount(), 20u);

    // The last one changes while it waits: measured again, still not drawn.
    const size_t drawn = cache->entryCount();
    m.update(items("y"), {}, std::nullopt, true);
    EXPECT_EQ(placedIDs(), placed);
    EXPECT_EQ(cache->entryCount(), drawn);
    EXPECT_EQ(cache->entryCount() + cache->widthCount(), 20u);
}

TEST_F(MarqueeRendererTest, SameContentTwiceRebuildsNothingAndASwapRebuildsWhatIsToCome) {
    auto& m = make(300);
    const Items items{fakeItem("a", slot100), fakeItem("b", slot100)};
    m.update(items, {}, std::nullopt, true);
    timers.advance(1); // a at 260, b at 360 (not entered), ...
    const auto before = serials();
    m.update(items, {}, std::nullopt, true);
    EXPECT_EQ(serials(), before);

    m.update({items[1], items[0]}, {}, std::nullopt, true);
    const auto after = serials();
    EXPECT_EQ(after.front(), before.front()); // a stays on screen
    EXPECT_EQ(placedIDs(), (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a"}));
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_GE(after[i], before.back() + 1);
    // Rebuilt from a's right edge on, touching.
    EXPECT_EQ(leftEdgeOf("b"), 360);
}

TEST_F(MarqueeRendererTest, MajorPulsesPromoteWhatIsOffScreenOnce) {
    auto& m = make(300);
    const Items items{fakeItem("a", slot100), fakeItem("b", slot100), fakeItem("c", slot100),
                      fakeItem("d", slot100), fakeItem("e", slot100), fakeItem("f", slot100),
                      fakeItem("g", slot100), fakeItem("h", slot100)};
    m.update(items, {}, std::nullopt, true); // a..f placed from 300
    timers.advance(1);                       // a on screen
    m.update(items, {pulseOf("h", true), pulseOf("h", true), pulseOf("a", true)}, std::nullopt, true);
    EXPECT_EQ(placedIDs(), (std::vector<std::string>{"a", "h", "a", "b", "c", "d", "e"}));
    EXPECT_TRUE(m.queue().promotions.empty());
    // a flashed at once, h will flash as it enters.
    const auto* flash = firstLayerOf("a").bright()->animation("pulse");
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->beginTime, m.trackTime(), 1e-9);
    ASSERT_NE(firstLayerOf("h").bright()->animation("pulse"), nullptr);
}

TEST_F(MarqueeRendererTest, PulsesPlayAtOnceAtEntryOrWhenALayerComes) {
    auto& m = make(300);
    const Items items{fakeItem("a", 467), fakeItem("b", slot120)}; // slots 500 and 120
    m.update(items, {}, std::nullopt, true);                       // a 300..800, b 800..920
    timers.advance(7.5);                                           // b 200 beyond the right edge
    EXPECT_NEAR(leftEdgeOf("b"), 500, 1e-9);
    m.update(items, {pulseOf("b", false), pulseOf("a", false)}, std::nullopt, true);
    const double t = m.trackTime();
    const auto* atEntry = firstLayerOf("b").bright()->animation("pulse");
    ASSERT_NE(atEntry, nullptr);
    EXPECT_NEAR(atEntry->beginTime, t + 6.5, 1e-9); // (200 + 60) / 40
    EXPECT_NEAR(firstLayerOf("a").bright()->animation("pulse")->beginTime, t, 1e-9);

    // An item with no occurrence yet: its pulse waits for the layer and plays no
    // earlier than the moment the layer is added.
    const Items more{items[0], items[1], fakeItem("d", 700), fakeItem("c", 60)};
    m.update(more, {pulseOf("c", false)}, std::nullopt, true); // b 500, d 620 .. 1353
    auto ids = placedIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "c"), 0);
    const double t1 = m.trackTime();
    timers.advance(25); // the refill at 23.3 s places c
    ids = placedIDs();
    ASSERT_EQ(std::count(ids.begin(), ids.end(), "c"), 1);
    const auto* later = firstLayerOf("c").bright()->animation("pulse");
    ASSERT_NE(later, nullptr);
    EXPECT_GE(later->beginTime, t1 + 23.3);
}

TEST_F(MarqueeRendererTest, APulseForAnItemThatHasLeftWaitsForItsNextOccurrence) {
    auto& m = make(300);
    const Items items{fakeItem("a", 34), fakeItem("b", 1000)}; // slots 67 and 1033
    m.update(items, {}, std::nullopt, true);                   // a 300..367, b 367..1400
    timers.advance(10); // a has left the strip; it stays placed until the refill at 24.5 s
    const ItemLayer& gone = firstLayerOf("a");
    const int64_t goneSerial = serials().front();
    ASSERT_LE(leftEdgeOf("a") + 67, 0);
    m.update(items, {pulseOf("a", false)}, std::nullopt, true);
    EXPECT_EQ(gone.bright()->animation("pulse"), nullptr); // no flash nobody could see

    timers.advance(15); // the refill places a again at 420
    const double refill = m.trackTime() - 0.5;
    ASSERT_EQ(placedIDs().front(), "b");
    ASSERT_NE(serials()[1], goneSerial);
    const auto* flash = firstLayerOf("a").bright()->animation("pulse");
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->beginTime, refill + (420 - (300 - 33.5)) / 40, 1e-6);
}

TEST_F(MarqueeRendererTest, PendingPulsesExpireOrDropWithTheirItem) {
    auto& m = make(300);
    m.update({fakeItem("a", 1400)}, {}, std::nullopt, true);
    // Unknown id: dropped at once, nothing promoted.
    m.update({fakeItem("a", 1400)}, {pulseOf("zz", true)}, std::nullopt, true);
    EXPECT_TRUE(m.queue().promotions.empty());

    // b's first occurrence comes only after 32.8 s of running time (a is 1433 wide).
    m.update({fakeItem("a", 1400), fakeItem("b", 50)}, {pulseOf("b", false)}, std::nullopt, true);
    m.setPaused(true);
    timers.advance(100); // paused time does not count
    m.setPaused(false);
    timers.advance(40);
    const auto ids = placedIDs();
    ASSERT_EQ(std::count(ids.begin(), ids.end(), "b"), 1);
    for (const auto& o : m.conveyor().occurrences())
        if (o.itemID == "b") {
            EXPECT_EQ(m.layer(o.serial)->bright()->animation("pulse"), nullptr);
        }
}

TEST_F(MarqueeRendererTest, HitTestFindsTheItemWhereItIsShown) {
    auto& m = make(300);
    auto host = Layer::make();
    host->setBounds({0, 0, 400, 22});
    m.container()->setPosition({50, 0});
    host->addSublayer(m.container());
    EXPECT_EQ(m.itemID({100, 11}, host.get()), std::nullopt); // empty strip

    m.update({fakeItem("a", slot100), fakeItem("b", slot100)}, {}, std::nullopt, true);
    timers.advance(5); // a at 100..200, b at 200..300 in the strip
    EXPECT_EQ(m.itemID({50 + 150, 11}, host.get()), "a");
    EXPECT_EQ(m.itemID({50 + 250, 11}, host.get()), "b");
    EXPECT_EQ(m.itemID({50 + 50, 11}, host.get()), std::nullopt);
    EXPECT_EQ(m.itemID({50 + 150, 30}, host.get()), std::nullopt);
}

TEST_F(MarqueeRendererTest, TearDownStopsTheTimerAndClearsTheTrack) {
    auto& m = make(300);
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    m.tearDown();
    EXPECT_EQ(timers.count(), 0u);
    EXPECT_EQ(m.layerCount(), 0u);
    EXPECT_TRUE(m.track()->sublayers().empty());
    EXPECT_TRUE(m.conveyor().occurrences().empty());

    // A marquee released with its timer armed is never called back.
    m.update({fakeItem("a", slot100)}, {}, std::nullopt, true);
    EXPECT_EQ(timers.count(), 1u);
    marquee.reset();
    EXPECT_EQ(timers.count(), 0u);
}

} // namespace
} // namespace corvane
