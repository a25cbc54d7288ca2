#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Transaction.h"
#include "tests/support/ManualMediaClock.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A strip whose track runs at a rate the test changes, the way a scrolling row
// re-times one layer to change speed or pause, with one item layer sliding left
// at 40 points per second of track time.
class ScrollingTrack : public ::testing::Test {
protected:
    static constexpr double trackSpeed = 40;

    void SetUp() override {
        Transaction::withoutActions([&] {
            container->setBounds({0, 0, 300, 22});
            container->setAnchorPoint({0, 0});
            track->setFrame(container->bounds());
            container->addSublayer(track);
            item->setAnchorPoint({0, 0.5});
            item->setBounds({0, 0, 100, 22});
            item->setPosition({-100, 11});
            track->addSublayer(item);
        });
    }

    double trackTime() const { return track->convertTime(clock.now(), nullptr); }

    // Re-times the track so that its time continues without a jump at the new rate.
    void setTrackRate(float rate) {
        const double l = trackTime();
        const double p = container->localTime(clock.now());
        track->setBeginTime(p);
        track->setTimeOffset(l);
        track->setSpeed(rate);
    }

    // Starts the item at x, sliding to −width over its trip, as the marquee does.
    void startItem(double x) {
        const double t = trackTime();
        BasicAnimation scroll("position.x", x, -100.0, (100 + x) / trackSpeed);
        scroll.beginTime = t;
        scroll.fillMode = FillMode::both;
        scroll.removedOnCompletion = false;
        item->addAnimation(scroll, "scroll");
        m_startTrackTime = t;
        m_startX = x;
    }

    double expectedX() const {
        return std::max(m_startX - trackSpeed * (trackTime() - m_startTrackTime), -100.0);
    }
    double presentedX() const { return item->presentation().position.x; }

    testing::ManualMediaClock clock;
    LayerPtr container = Layer::make();
    LayerPtr track = Layer::make();
    LayerPtr item = Layer::make();
    double m_startTrackTime = 0;
    double m_startX = 0;
};

TEST_F(ScrollingTrack, LeftEdgeFollowsTrackTimeAcrossSpeedChangesAndPauses) {
    startItem(300);
    struct Step {
        const char* name;
        double advance;
        std::optional<float> rate;
        double expected;
    };
    // Rate 1 moves 40 pt/s, rate 2 moves 80 pt/s, rate 0 freezes.
    const Step steps[] = {
        {"at the start", 0, std::nullopt, 300},
        {"one second at rate 1", 1, std::nullopt, 260},
        {"doubling the rate does not jump", 0, 2.0f, 260},
        {"half a second at rate 2", 0.5, std::nullopt, 220},
        {"pausing holds the layer", 0, 0.0f, 220},
        {"ten seconds paused", 10, std::nullopt, 220},
        {"resuming at rate 1", 0, 1.0f, 220},
        {"two seconds later", 2, std::nullopt, 140},
        {"a slow rate", 0, 0.025f, 140},
        {"four seconds at 1 pt/s", 4, std::nullopt, 136},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        clock.advance(step.advance);
        if (step.rate)
            setTrackRate(*step.rate);
        EXPECT_NEAR(presentedX(), step.expected, 1e-3);
        EXPECT_NEAR(presentedX(), expectedX(), 1e-9);
    }
}

TEST_F(ScrollingTrack, FinishedTripRestsAtTheEndAndIsKept) {
    startItem(300);
    clock.advance(9.9);
    EXPECT_NEAR(presentedX(), -96, 1e-9);
    clock.advance(100);
    EXPECT_DOUBLE_EQ(presentedX(), -100);
    EXPECT_NE(item->animation("scroll"), nullptr);
    // The model value never moved.
    EXPECT_DOUBLE_EQ(item->position().x, -100);
}

TEST_F(ScrollingTrack, PausingTheParentPausesTheWholeSubtree) {
    startItem(200);
    clock.advance(1);
    Transaction::withoutActions([&] {
        const double p = clock.now();
        container->setTimeOffset(container->localTime(p));
        container->setBeginTime(p);
        container->setSpeed(0);
    });
    const double frozen = presentedX();
    EXPECT_NEAR(frozen, 160, 1e-9);
    clock.advance(30);
    EXPECT_DOUBLE_EQ(presentedX(), frozen);
    // A frozen chain has no media time for its future.
    EXPECT_FALSE(item->mediaTime(item->localTime(clock.now()) + 1).has_value());
}

TEST(LayerTiming, LocalTimeDerivesFromTheParentAndConvertsBothWays) {
    testing::ManualMediaClock clock(100);
    auto parent = Layer::make();
    auto child = Layer::make();
    parent->addSublayer(child);
    parent->setBeginTime(40);
    parent->setSpeed(2);
    parent->setTimeOffset(5);
    child->setBeginTime(10);
    child->setSpeed(0.5f);

    // parent: (100 − 40) × 2 + 5 = 125; child: (125 − 10) × 0.5 = 57.5
    EXPECT_DOUBLE_EQ(parent->localTime(100), 125);
    EXPECT_DOUBLE_EQ(child->localTime(100), 57.5);
    EXPECT_DOUBLE_EQ(child->convertTime(100, nullptr), 57.5);
    EXPECT_DOUBLE_EQ(parent->convertTime(57.5, child.get()), 125);
    ASSERT_TRUE(child->mediaTime(57.5).has_value());
    EXPECT_DOUBLE_EQ(*child->mediaTime(57.5), 100);
}

TEST(LayerTiming, AnimationWithoutBeginTimeStartsWhenAdded) {
    testing::ManualMediaClock clock(50);
    auto layer = Layer::make();
    layer->setSpeed(2);
    BasicAnimation fade("opacity", 0.0, 1.0, 1);
    layer->addAnimation(fade, "fade");
    EXPECT_DOUBLE_EQ(layer->animation("fade")->beginTime, layer->localTime(50));
    // Layer time runs twice as fast: the one-second fade is half done after 0.25 s.
    clock.advance(0.25);
    EXPECT_NEAR(layer->presentation().opacity, 0.5, 1e-12);
}

TEST(LayerTiming, AnimationSpeedStretchesItsOwnTime) {
    testing::ManualMediaClock clock(0);
    auto layer = Layer::make();
    layer->setSpeed(0.01f); // a slow clock...
    BasicAnimation fade("opacity", 0.0, 1.0, 0.6);
    fade.beginTime = layer->localTime(0);
    fade.speed = 1 / 0.01f; // ...and an animation that makes up for it
    layer->addAnimation(fade, "pulse");
    clock.setNow(0.3);
    EXPECT_NEAR(layer->presentation().opacity, 0.5, 1e-5);
    clock.setNow(0.61);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 1); // removed: the model shows
    EXPECT_EQ(layer->animation("pulse"), nullptr);
}

} // namespace
} // namespace corvane
