/*
 * Checks the view that draws the notch outline, clips the content to it while it morphs, and
 * passes mouse input on through callbacks. The fixture records each callback, and a hand-driven
 * clock and timer service let the tests look at a morph at exact moments. A morph sets the final
 * path at once and plays the intermediate ones as an animation, while a mask stays on the content
 * until a timer takes it off. Showing a shape directly ends a running morph, and that morph's
 * clean-up must then leave later masks alone.
 */
#include "app/window/NotchView.h"

#include "platform/layers/Layer.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::ManualMediaClock;
using testing::ManualTimerService;

// A view of the usual window size over three content layers, with every
// callback recorded.
class NotchViewTest : public ::testing::Test {
protected:
    NotchViewTest() {
        view.layout({1512, 432});
        view.onPointerMoved = [this] {
            ++moves;
        };
        view.onClick = [this](Point point) {
            clicks.push_back(point);
        };
        view.onRightClick = [this](Point point, const NotchView::MouseEvent& event) {
            rightClicks.push_back(point);
            EXPECT_EQ(event.location, point);
        };
        view.onScroll = [this](double amount) {
            scrolls.push_back(amount);
        };
    }

    // Despite its name, a 32 pt high rectangle at the notch row's height; size is the width alone.
    static Path square(double x, double size) { return Path::rect({x, 400, size, 32}); }
    std::vector<const ShapeLayer*> shapes() const {
        return {view.shapeLayer().get(), view.coverLayer().get(), view.maskLayer().get()};
    }

    ManualMediaClock clock;
    // Members are destroyed in reverse order, so the view goes before the timers it was given and
    // can still cancel a pending clean-up there. Keep clock, timers and content declared ahead of
    // it.
    ManualTimerService timers{clock};
    std::vector<LayerPtr> content{Layer::make(), Layer::make(), Layer::make()};
    NotchView view{content, timers};
    int moves = 0;
    std::vector<Point> clicks;
    std::vector<Point> rightClicks;
    std::vector<double> scrolls;
};

TEST_F(NotchViewTest, StacksTheOutlineTheContentInTheOrderGivenAndTheCover) {
    const auto& tree = view.layer()->sublayers();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0], view.shapeLayer());
    EXPECT_EQ(tree[1], view.contentLayer());
    EXPECT_EQ(tree[2], view.coverLayer());
    EXPECT_EQ(view.contentLayer()->sublayers(), content);
    // Every layer painted later lies above the earlier ones.
    EXPECT_EQ(view.contentLayer()->sublayersInPaintOrder().front(), content.front().get());
    EXPECT_EQ(view.contentLayer()->sublayersInPaintOrder().back(), content.back().get());
    for (const ShapeLayer* shape : shapes()) {
        EXPECT_EQ(shape->fillColor(), Color::black());
        // A null action for a key stops a plain assignment to it from starting an implicit
        // animation; without it, the outline could lag behind the values set here.
        for (const char* key : {"path", "position", "bounds"})
            EXPECT_TRUE(shape->hasNullAction(key)) << key;
    }
    // The mask is not in the tree until a morph plays.
    EXPECT_EQ(view.maskLayer()->superlayer(), nullptr);
    EXPECT_EQ(view.contentLayer()->mask(), nullptr);
}

TEST_F(NotchViewTest, LayoutGivesEveryLayerTheViewsBoundsWithoutAnimating) {
    view.layout({1000, 300});
    const Rect bounds(0, 0, 1000, 300);
    EXPECT_EQ(view.bounds(), bounds);
    // The mask is included although it has no superlayer: it has to have the right size before a
    // morph puts it on the content.
    const std::vector<const Layer*> layers{view.shapeLayer().get(), view.contentLayer().get(),
                                           view.coverLayer().get(), view.maskLayer().get(),
                                           content[0].get(),        content[2].get()};
    for (const Layer* layer : layers) {
        EXPECT_EQ(layer->frame(), bounds);
        EXPECT_FALSE(layer->hasAnimations());
    }
}

TEST_F(NotchViewTest, EventsReachTheCallbacksOnlyInsideTheInteractiveRegion) {
    const Point inside{700, 410};
    const Point outside{100, 410};
    struct Row {
        const char* name;
        std::optional<Path> region;
        Point point;
        bool takesEvents;
    };
    const std::vector<Row> rows{
        {"no region takes nothing", std::nullopt, inside, false},
        {"inside the region", square(650, 212), inside, true},
        {"outside the region", square(650, 212), outside, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.interactivePath = row.region;
        clicks.clear();
        EXPECT_EQ(view.hitTest(row.point), row.takesEvents);
        // The event goes straight to the view without passing through hitTest first, so this
        // checks that mouseUp tests the region by itself.
        view.mouseUp(row.point);
        EXPECT_EQ(clicks.size(), row.takesEvents ? 1u : 0u);
    }
    // Pointer moves and exits come through the tracking area, with or without a region.
    view.interactivePath.reset();
    view.mouseMoved();
    view.mouseExited();
    // An exit is reported through the same callback as a move, hence two.
    EXPECT_EQ(moves, 2);
}

TEST_F(NotchViewTest, ARightClickPassesItsPointAndEvent) {
    view.rightMouseDown({{700, 410}, {700, 960}});
    EXPECT_EQ(rightClicks, (std::vector<Point>{{700, 410}}));
}

TEST_F(NotchViewTest, WheelsCountTwelvePointsALineAndTrackpadsTheirPoints) {
    struct Row {
        const char* name;
        double delta;
        bool precise;
        std::optional<double> amount;
    };
    // The sign is reversed, so movement toward the end comes out positive: -1 line gives 12 and 2
    // lines give -24. Precise deltas are already points and only change sign. A zero delta makes
    // no call at all, rather than one with 0.
    const std::vector<Row> rows{
        {"no vertical movement", 0, false, std::nullopt},
        {"a wheel line toward the end", -1, false, 12},
        {"a wheel line back", 2, false, -24},
        {"a trackpad toward the end", -5, true, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scrolls.clear();
        view.scrollWheel(row.delta, row.precise);
        EXPECT_EQ(scrolls, row.amount ? std::vector<double>{*row.amount} : std::vector<double>{});
    }
}

TEST_F(NotchViewTest, AMorphPlaysEachPathInTurnAndClipsTheContentUntilItsCleanUp) {
    const std::vector<Path> paths{square(650, 212), square(600, 312), square(500, 512)};
    const double start = clock.now();
    view.animateShape(paths, 0.3);
    // The layer holds the last path from the start; the earlier ones are visible only in the
    // presentation values.
    EXPECT_EQ(view.shapeLayer()->path(), paths.back());
    EXPECT_EQ(view.contentLayer()->mask(), view.maskLayer());
    EXPECT_EQ(view.maskLayer()->frame(), view.contentLayer()->bounds());
    // Evenly spaced, each held: the outline and the mask show the same path.
    for (size_t i = 0; i < paths.size(); ++i) {
        // Three paths share 0.3 s, so each is held for 0.1 s. Sampling at 0.05, 0.15 and 0.25 hits
        // the middle of each hold, away from the switches.
        const double at = start + 0.1 * static_cast<double>(i) + 0.05;
        EXPECT_EQ(view.shapeLayer()->presentation(at).path, paths[i]) << i;
        EXPECT_EQ(view.maskLayer()->presentation(at).path, paths[i]) << i;
    }
    // Stops one millisecond before the clean-up is due; the next step passes it by one.
    timers.advance(0.3 + NotchView::morphCleanupDelay - 0.001);
    EXPECT_NE(view.contentLayer()->mask(), nullptr);
    timers.advance(0.002);
    EXPECT_EQ(view.contentLayer()->mask(), nullptr);
    EXPECT_EQ(view.shapeLayer()->presentation().path, paths.back());
}

TEST_F(NotchViewTest, ShowingAShapeEndsARunningMorphAndItsCleanUpDoesNothing) {
    view.animateShape({square(650, 212), square(500, 512)}, 0.3);
    const uint64_t count = view.morphCount();
    timers.advance(0.1);
    view.showShape(square(600, 312));
    // The count also goes up for a shape shown without animation.
    EXPECT_EQ(view.morphCount(), count + 1);
    EXPECT_EQ(view.shapeLayer()->animation(NotchView::morphKey), nullptr);
    EXPECT_EQ(view.shapeLayer()->presentation().path, square(600, 312));
    EXPECT_EQ(view.contentLayer()->mask(), nullptr);
    // A later morph's mask is not taken off by the earlier clean-up.
    view.animateShape({square(600, 312), square(650, 212)}, 0.5);
    // The first morph began at 0 and the second at 0.1, so this reaches 0.4 and passes the first
    // clean-up, due at 0.3 plus the delay. The next step reaches 0.7 and passes the second, due at
    // 0.6 plus the delay. Both steps rely on morphCleanupDelay being under 0.1 s.
    timers.advance(0.3);
    EXPECT_EQ(view.contentLayer()->mask(), view.maskLayer());
    timers.advance(0.3);
    EXPECT_EQ(view.contentLayer()->mask(), nullptr);
}

TEST_F(NotchViewTest, AnEmptyMorphChangesNothing) {
    view.showShape(square(650, 212));
    const uint64_t count = view.morphCount();
    view.animateShape({}, 0.3);
    EXPECT_EQ(view.morphCount(), count);
    EXPECT_EQ(view.shapeLayer()->path(), square(650, 212));
    // An empty list must not leave a clean-up timer behind either.
    EXPECT_EQ(timers.count(), 0u);
}

TEST_F(NotchViewTest, TheCleanUpEndsWithTheView) {
    {
        NotchView gone(content, timers);
        gone.animateShape({square(650, 212)}, 0.3);
        EXPECT_EQ(timers.count(), 1u);
    }
    // The destructor has to cancel the timer, since a clean-up that fired later would act on a
    // destroyed view.
    EXPECT_EQ(timers.count(), 0u);
}

TEST_F(NotchViewTest, ShapeLayersTakeTheWindowsScaleOrTwoWithoutAWindow) {
    // The mask is checked along with the other two although it is outside the layer tree; with a
    // different scale, its edge would not match the outline it clips to.
    for (const ShapeLayer* shape : shapes())
        EXPECT_EQ(shape->contentsScale(), NotchView::scaleWithoutWindow);
    view.backingPropertiesChanged(1.5);
    for (const ShapeLayer* shape : shapes())
        EXPECT_EQ(shape->contentsScale(), 1.5);
    // Losing the window brings back the fallback of 2 instead of keeping the last scale, 1.5.
    view.backingPropertiesChanged(std::nullopt);
    EXPECT_EQ(view.shapeLayer()->contentsScale(), 2);
}

TEST_F(NotchViewTest, TheCoverIsSetWithoutAnimating) {
    view.setCover(square(666, 180));
    EXPECT_EQ(view.coverLayer()->path(), square(666, 180));
    EXPECT_FALSE(view.coverLayer()->hasAnimations());
}

} // namespace
} // namespace corvane
