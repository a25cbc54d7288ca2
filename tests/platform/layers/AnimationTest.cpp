/*
 * Checks what a layer shows while basic, keyframe, spring and group animations run on it. The
 * layer tests create a ManualMediaClock first, then a layer, add an animation and read
 * presentation(t), which works out the shown state for a given time without moving the clock. With
 * the clock at 0, an animation without a begin time starts at 0, so t is also its elapsed time.
 * Spring and timing curves are also checked on their own, with neither clock nor layer.
 */
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/SpringAnimation.h"
#include "tests/support/ManualMediaClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace corvane {
namespace {

// Halfway through, 0.2 + 0.6 × 0.5 = 0.5, the same number as the model's, so the check at exactly
// t = 10 is what shows that the animation has taken over.
TEST(Animation, FillModesBeforeAndAfterTheActiveTime) {
    // Model opacity 0.5; the animation runs 0.2 → 0.8 from t = 10 to t = 12.
    struct Row {
        const char* name;
        FillMode fill;
        bool removedOnCompletion;
        double before, during, after;
    };
    const Row rows[] = {
        {"removed", FillMode::removed, true, 0.5, 0.5, 0.5},
        {"forwards", FillMode::forwards, true, 0.5, 0.5, 0.5}, // dropped at its end
        {"forwards, kept", FillMode::forwards, false, 0.5, 0.5, 0.8},
        {"backwards", FillMode::backwards, false, 0.2, 0.5, 0.5},
        {"both, kept", FillMode::both, false, 0.2, 0.5, 0.8},
        {"both, removed", FillMode::both, true, 0.2, 0.5, 0.5},
        {"removed, kept", FillMode::removed, false, 0.5, 0.5, 0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::ManualMediaClock clock(0);
        auto layer = Layer::make();
        layer->setOpacity(0.5);
        BasicAnimation fade("opacity", 0.2, 0.8, 2);
        fade.beginTime = 10;
        fade.fillMode = row.fill;
        fade.removedOnCompletion = row.removedOnCompletion;
        layer->addAnimation(fade, "fade");
        EXPECT_DOUBLE_EQ(layer->presentation(9.99).opacity, row.before);
        EXPECT_DOUBLE_EQ(layer->presentation(11).opacity, row.during);
        // The end is exclusive: two seconds after the start the active time is already over, and
        // the value is the same as long afterwards.
        EXPECT_DOUBLE_EQ(layer->presentation(12).opacity, row.after);
        EXPECT_DOUBLE_EQ(layer->presentation(50).opacity, row.after);
        // The first moment counts as active; the model is never touched.
        EXPECT_DOUBLE_EQ(layer->presentation(10).opacity, 0.2);
        EXPECT_DOUBLE_EQ(layer->opacity(), 0.5);
        // The clock stood at 0 through the reads above, so a removed animation drops out of
        // presentation(12) by the requested time alone. Now the clock passes the end, and the
        // layer must have let go of the animation itself.
        clock.setNow(60);
        EXPECT_EQ(layer->animation("fade") != nullptr, !row.removedOnCompletion);
    }
}

TEST(Animation, AddingUnderTheSameKeyReplacesTheRunningOne) {
    testing::ManualMediaClock clock(0);
    auto layer = Layer::make();
    std::vector<std::string> stops;
    BasicAnimation first("opacity", 0.0, 1.0, 10);
    first.onStop = [&](bool finished) {
        stops.push_back(finished ? "first finished" : "first removed");
    };
    layer->addAnimation(first, "pulse");
    clock.advance(1);
    EXPECT_NEAR(layer->presentation().opacity, 0.1, 1e-12);

    BasicAnimation second("opacity", 1.0, 0.0, 2);
    second.onStop = [&](bool finished) {
        stops.push_back(finished ? "second finished" : "second removed");
    };
    layer->addAnimation(second, "pulse");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"pulse"});
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 1); // the new one, from its start
    EXPECT_TRUE(stops.empty()); // reports wait for the timeline, never inside addAnimation

    // This clock step delivers the first one's report, with false because it was cut short. The
    // second started at 1, so at 2 it is half done.
    clock.advance(1);
    EXPECT_NEAR(layer->presentation().opacity, 0.5, 1e-12);
    EXPECT_EQ(stops, std::vector<std::string>{"first removed"});
    clock.advance(5);
    EXPECT_EQ(stops, (std::vector<std::string>{"first removed", "second finished"}));
    EXPECT_TRUE(layer->animationKeys().empty());

    // A keyless animation is never replaced; it runs beside the keyed ones.
    BasicAnimation a("position.x", 0.0, 10.0, 1);
    layer->addAnimation(a, "");
    layer->addAnimation(a, "");
    EXPECT_TRUE(layer->hasAnimations());
    EXPECT_TRUE(layer->animationKeys().empty());
}

// Animations are applied in the order they were added, each on top of the result so far. The nudge
// writes a whole point, so its x of 5 replaces the slide's 50.
TEST(Animation, LaterAnimationsOfTheSamePropertyWin) {
    testing::ManualMediaClock clock(0);
    auto layer = Layer::make();
    BasicAnimation slide("position.x", 0.0, 100.0, 1);
    layer->addAnimation(slide, "slide");
    BasicAnimation nudge("position", Point{5, 5}, Point{5, 15}, 1);
    layer->addAnimation(nudge, "nudge");
    EXPECT_EQ(layer->presentation(0.5).position, (Point{5, 10}));
    // A missing end takes the value composed so far.
    layer->removeAnimation("nudge");
    // The start is looked up at read time, not on adding: slide gives 50 at 0.5, then 50 + (200 −
    // 50) / 2 = 125. A start fixed on adding, when slide stood at 0, would give 100.
    BasicAnimation grow("position.x", std::nullopt, 200.0, 1);
    layer->addAnimation(grow, "grow");
    EXPECT_DOUBLE_EQ(layer->presentation(0.5).position.x, 125); // halfway from 50 to 200
}

TEST(Animation, KeyframesWithKeyTimesAndSegmentTiming) {
    testing::ManualMediaClock clock(0);
    auto layer = Layer::make();
    layer->setOpacity(0);
    KeyframeAnimation flash;
    flash.keyPath = "opacity";
    flash.values = {0.0, 1.0, 0.0};
    flash.keyTimes = {0, 0.2, 1};
    flash.duration = 1;
    layer->addAnimation(flash, "pulse");
    struct Row {
        double time;
        double opacity;
    };
    for (const Row& row : {Row{0, 0}, Row{0.1, 0.5}, Row{0.2, 1}, Row{0.6, 0.5}, Row{0.9, 0.125}}) {
        SCOPED_TRACE(row.time);
        EXPECT_NEAR(layer->presentation(row.time).opacity, row.opacity, 1e-12);
    }

    // One function per segment, so three values take two. Each eases its own segment's progress:
    // 0.1 and 0.6 are both segment midpoints and give the same eased amount, counted down from 1
    // in the second.
    flash.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeOut()};
    layer->addAnimation(flash, "pulse");
    const double eased = TimingFunction::easeOut().evaluate(0.5);
    EXPECT_GT(eased, 0.5);
    EXPECT_NEAR(layer->presentation(0.1).opacity, eased, 1e-12);
    EXPECT_NEAR(layer->presentation(0.6).opacity, 1 - eased, 1e-12);
}

// With no key times, four values over 0.4 seconds get 0.1 seconds each, and nothing is blended. A
// share includes its start but not its end: 0.099 still shows the first path, 0.1 the second.
TEST(Animation, DiscreteKeyframesHoldEachValueForItsShare) {
    testing::ManualMediaClock clock(0);
    auto shape = ShapeLayer::make();
    std::vector<Path> paths;
    for (int i = 1; i <= 4; ++i)
        paths.push_back(Path::rect({0, 0, 10.0 * i, 10}));
    KeyframeAnimation morph;
    morph.keyPath = "path";
    for (const auto& path : paths)
        morph.values.push_back(path);
    morph.calculationMode = KeyframeAnimation::CalculationMode::discrete;
    morph.duration = 0.4;
    morph.fillMode = FillMode::forwards;
    morph.removedOnCompletion = false;
    shape->addAnimation(morph, "morph");
    struct Row {
        double time;
        size_t index;
    };
    for (const Row& row : {Row{0, 0}, Row{0.099, 0}, Row{0.1, 1}, Row{0.25, 2}, Row{0.399, 3}, Row{1, 3}}) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(shape->presentation(row.time).path, paths[row.index]);
    }
}

TEST(Animation, GroupMembersShareTheGroupsTimeAndPace) {
    testing::ManualMediaClock clock(0);
    auto ring = ShapeLayer::make();
    ring->setOpacity(0);
    AnimationGroup group;
    // A member duration of 0 means the group's own 0.6 seconds, so at 0.3 both such members are
    // half done: scale 1 + 2 × 0.5 = 2 and opacity 0.9 × 0.5 = 0.45.
    group.add(BasicAnimation("transform.scale", 1.0, 3.0, 0));
    group.add(BasicAnimation("opacity", 0.9, 0.0, 0));
    BasicAnimation late("lineWidth", 1.0, 2.0, 0.2);
    // Measured from the group's start. This member keeps its own duration, so at 0.5 it is (0.5 −
    // 0.4) / 0.2 = 0.5 done and the width is 1.5.
    late.beginTime = 0.4;
    group.add(late);
    group.duration = 0.6;
    ring->addAnimation(group, "pulse");

    const LayerState half = ring->presentation(0.3);
    EXPECT_NEAR(half.transform.scaleX, 2, 1e-12);
    EXPECT_NEAR(half.transform.scaleY, 2, 1e-12);
    EXPECT_NEAR(half.opacity, 0.45, 1e-12);
    EXPECT_DOUBLE_EQ(half.lineWidth, 1); // not begun inside the group
    EXPECT_NEAR(ring->presentation(0.5).lineWidth, 1.5, 1e-12);
    // After the group ends it is removed and the model shows again.
    const LayerState after = ring->presentation(0.6);
    EXPECT_DOUBLE_EQ(after.transform.scaleX, 1);
    EXPECT_DOUBLE_EQ(after.opacity, 0);

    // The group's timing function paces its members.
    group.timingFunction = TimingFunction::easeOut();
    ring->addAnimation(group, "pulse");
    EXPECT_NEAR(ring->presentation(0.3).transform.scaleX, 1 + 2 * TimingFunction::easeOut().evaluate(0.5),
                1e-9);

    // Changing the caller's copy changes nothing that was added.
    group.animations.clear();
    EXPECT_GT(ring->presentation(0.3).transform.scaleX, 2);
}

TEST(Animation, SpringSettlesWithASmallOvershoot) {
    const double response = 0.35;
    const double damping = 0.82;
    const double settling = SpringAnimation::settlingDuration(response, damping);
    EXPECT_NEAR(settling, 0.46925754806304826, 1e-12);
    EXPECT_DOUBLE_EQ(SpringAnimation::progress(0, response, damping), 0);
    EXPECT_DOUBLE_EQ(SpringAnimation::progress(-1, response, damping), 0);
    double peak = 0;
    for (int i = 1; i <= 1000; ++i)
        peak = std::max(peak, SpringAnimation::progress(i * settling / 1000, response, damping));
    EXPECT_NEAR(peak, 1.011, 0.001);
    EXPECT_NEAR(SpringAnimation::progress(settling, response, damping), 1.0013, 0.0001);

    testing::ManualMediaClock clock(0);
    auto layer = Layer::make();
    SpringAnimation spring("position.y", 0.0, 100.0, response, damping);
    spring.fillMode = FillMode::forwards;
    spring.removedOnCompletion = false;
    layer->addAnimation(spring, "morph");
    EXPECT_NEAR(layer->presentation(0.1).position.y, 100 * SpringAnimation::progress(0.1, response, damping),
                1e-9);
    // The curve itself is still at about 1.0013 here, which would give 100.13. The animation shows
    // its exact end value once the settling time is reached, so a kept spring does not rest
    // slightly off target.
    EXPECT_DOUBLE_EQ(layer->presentation(settling).position.y, 100); // lands exactly
}

// Steps are the rate times the settling time, rounded up and at least two; there is one more value
// than steps, since both ends are included. Inner values are the curve at even fractions of the
// settling time, while the last is set to exactly 1.
TEST(Animation, SpringSamplesSpanItsSettlingTime) {
    const double settling = SpringAnimation::settlingDuration(0.35, 0.82);
    const std::vector<double> samples = SpringAnimation::samples(120, 0.35, 0.82);
    ASSERT_EQ(samples.size(), 58u); // ⌈120 × 0.469⌉ = 57 steps
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 1);
    EXPECT_DOUBLE_EQ(samples[1], SpringAnimation::progress(settling / 57, 0.35, 0.82));
    EXPECT_DOUBLE_EQ(samples[56], SpringAnimation::progress(settling * 56 / 57, 0.35, 0.82));

    // Too low a rate still gives two steps.
    struct Row {
        const char* name;
        double framesPerSecond;
        size_t count;
    };
    // At one a second, 0.469 rounds up to a single step, which is raised to two, hence three
    // values. NaN compares false with every number, so the lower limit must be written to catch it
    // too. At 60, 28.2 rounds up to 29 steps and 30 values.
    for (const Row& row : {Row{"one a second", 1, 3}, Row{"none", 0, 3}, Row{"negative", -60, 3},
                           Row{"not a number", std::nan(""), 3}, Row{"60 a second", 60, 30}}) {
        SCOPED_TRACE(row.name);
        const std::vector<double> values = SpringAnimation::samples(row.framesPerSecond, 0.35, 0.82);
        ASSERT_EQ(values.size(), row.count);
        EXPECT_EQ(values.front(), 0);
        EXPECT_EQ(values.back(), 1);
    }
    EXPECT_DOUBLE_EQ(SpringAnimation::samples(1, 0.35, 0.82)[1],
                     SpringAnimation::progress(settling / 2, 0.35, 0.82));
}

// Damping is held between 0.01 and 0.999. Both sides of a comparison then compute from the same
// number, which is why exact equality is expected.
TEST(Animation, SpringDampingIsClampedIntoItsRange) {
    for (const double t : {0.05, 0.2, 0.4}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(SpringAnimation::progress(t, 0.35, 1.5), SpringAnimation::progress(t, 0.35, 0.999));
        EXPECT_EQ(SpringAnimation::progress(t, 0.35, 0), SpringAnimation::progress(t, 0.35, 0.01));
        EXPECT_EQ(SpringAnimation::progress(t, 0.35, -3), SpringAnimation::progress(t, 0.35, 0.01));
    }
    EXPECT_EQ(SpringAnimation::settlingDuration(0.35, 1.5), SpringAnimation::settlingDuration(0.35, 0.999));
}

TEST(Animation, TimingFunctionsMatchTheNamedCurves) {
    EXPECT_DOUBLE_EQ(TimingFunction::linear().evaluate(0.3), 0.3);
    for (const auto& f : {TimingFunction::easeIn(), TimingFunction::easeOut(),
                          TimingFunction::easeInEaseOut(), TimingFunction::standard()}) {
        EXPECT_DOUBLE_EQ(f.evaluate(0), 0);
        EXPECT_DOUBLE_EQ(f.evaluate(1), 1);
        EXPECT_DOUBLE_EQ(f.evaluate(-2), 0);
        EXPECT_DOUBLE_EQ(f.evaluate(7), 1);
    }
    EXPECT_NEAR(TimingFunction::easeInEaseOut().evaluate(0.5), 0.5, 1e-9);
    EXPECT_LT(TimingFunction::easeIn().evaluate(0.5), 0.5);
    EXPECT_GT(TimingFunction::easeOut().evaluate(0.5), 0.5);
    // Reference values of these curves (to 1e-4).
    EXPECT_NEAR(TimingFunction::easeOut().evaluate(0.25), 0.3781, 1e-4);
    EXPECT_NEAR(TimingFunction::easeInEaseOut().evaluate(0.25), 0.1291, 1e-4);
}

TEST(Animation, AnimationsThatDoNotFitTheLayerAreRejected) {
    testing::ManualMediaClock clock(0);
    auto plain = Layer::make();
    struct Row {
        const char* name;
        std::string keyPath;
        LayerValue to;
    };
    const Row rows[] = {
        {"unknown key path", "opacityy", 1.0},
        {"shape key path on a plain layer", "path", Path{}},
        {"wrong value type", "opacity", Point{1, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(plain->addAnimation(BasicAnimation(row.keyPath, std::nullopt, row.to, 1), "k"),
                     std::invalid_argument);
    }
    AnimationGroup group;
    group.add(BasicAnimation("opacity", 0.0, 1.0, 0));
    // Fits a shape layer but not a plain one. One unfit member rejects the whole group, so the
    // opacity member is not added alone.
    group.add(BasicAnimation("lineWidth", 0.0, 1.0, 0));
    EXPECT_THROW(plain->addAnimation(group, "g"), std::invalid_argument);
    EXPECT_FALSE(plain->hasAnimations());
    EXPECT_EQ(AnimationTimeline::shared().pendingCount(), 0u);
}

} // namespace
} // namespace corvane
