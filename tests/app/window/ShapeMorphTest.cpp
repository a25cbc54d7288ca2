/*
 * Pins the change from one window shape to another along a spring curve. The spring gives a
 * progress value and blend mixes the two shapes with it; the result is read either as a list of 58
 * frames or as the shape at a given moment. Both readings must begin exactly at the first shape
 * and end exactly at the second, although the spring is not quite settled by then. Progress can
 * pass 1, so blend clamps at zero to keep sizes from turning negative.
 */
#include "app/window/ShapeMorph.h"

#include "platform/layers/SpringAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace corvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in corvane itself and not
// in the unnamed namespace below.
inline void PrintTo(const ShapeState& s, std::ostream* os) {
    *os << "(" << s.wingLeft << ", " << s.wingRight << ", " << s.stripWidth << ", " << s.stripHeight << ")";
}

namespace {

// The two shapes share the width 380, which the frames between them must keep. Wings and strip
// height move in opposite directions, so either way one of them heads for zero and overshoots it.
const ShapeState resting{150, 150, 380, 0};
const ShapeState peek{0, 0, 380, 22};

TEST(ShapeMorphTest, SamplesTheSpringAt120FramesASecond) {
    EXPECT_NEAR(ShapeMorph::duration(), 0.46925754806304826, 1e-15);
    const std::vector<double> samples = ShapeMorph::samples();
    // 0.4693 s at 120 frames a second is 56.3 steps; rounded up to 57 steps, that takes 58 samples
    // with both ends counted.
    ASSERT_EQ(samples.size(), 58u);
    EXPECT_EQ(samples.front(), 0);
    // Exactly 1, while the sample before it is still near 1.0013. The loop below leaves the last
    // one out for that reason.
    EXPECT_EQ(samples.back(), 1);
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        SCOPED_TRACE(i);
        // The samples divide the duration evenly, so a step is duration / 57, about 8.23 ms and a
        // little under 1/120 s.
        EXPECT_DOUBLE_EQ(samples[i], SpringAnimation::progress(
                                         static_cast<double>(i) * ShapeMorph::duration() / 57, 0.35, 0.82));
    }
    // It overshoots a little and has nearly settled at the end.
    EXPECT_NEAR(*std::ranges::max_element(samples), 1.011, 0.001);
    EXPECT_NEAR(samples[samples.size() - 2], 1.0013, 0.0005);
}

TEST(ShapeMorphTest, FramesRunFromOneShapeToTheOtherNeverBelowZero) {
    const ShapeMorph morph{resting, peek, 0};
    const std::vector<ShapeState> frames = morph.frames();
    ASSERT_EQ(frames.size(), 58u);
    EXPECT_EQ(frames.front(), resting);
    EXPECT_EQ(frames.back(), peek);
    bool wingsClamped = false;
    bool stripOvershot = false;
    for (const ShapeState& frame : frames) {
        EXPECT_GE(frame.wingLeft, 0);
        EXPECT_GE(frame.wingRight, 0);
        EXPECT_GE(frame.stripHeight, 0);
        EXPECT_EQ(frame.stripWidth, 380);
        // The last frame has no wings anyway, so only an earlier frame at 0 proves the clamp.
        wingsClamped = wingsClamped || (frame.wingLeft == 0 && frame != frames.back());
        stripOvershot = stripOvershot || frame.stripHeight > 22;
    }
    // Past the target the shrinking wings would go negative and stop at 0; the growing strip swings past 22.
    EXPECT_TRUE(wingsClamped);
    EXPECT_TRUE(stripOvershot);

    // Going back, the strip's overshoot below zero is clamped the same way.
    for (const ShapeState& frame : ShapeMorph{peek, resting, 0}.frames())
        EXPECT_GE(frame.stripHeight, 0);
}

TEST(ShapeMorphTest, ShapeOnScreenFollowsTheSpringFromItsStart) {
    const double start = 100;
    const ShapeMorph morph{resting, peek, start};
    const double d = ShapeMorph::duration();
    // The spring counts from the morph's start: at 100.1 it is asked for 0.1.
    const auto springing = [&](double now) {
        return ShapeState::blend(resting, peek, SpringAnimation::progress(now - start, 0.35, 0.82));
    };
    struct Row {
        const char* name;
        double now;
        ShapeState shape;
    };
    // The curve holds up to the end but not at it: a microsecond before, the shape still follows
    // the spring, and from start + d on it is the target itself.
    const Row rows[] = {
        {"before the start", start - 1, resting},
        {"at the start", start, resting},
        {"a tenth in", start + 0.1, springing(start + 0.1)},
        {"just before the end", start + d - 1e-6, springing(start + d - 1e-6)},
        {"at the end", start + d, peek},
        {"long after", start + 400, peek},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(morph.shapeAt(row.now), row.shape);
    }
    // A tenth in, the strip is on its way down and the wings on their way in.
    const ShapeState between = morph.shapeAt(start + 0.1);
    EXPECT_GT(between.stripHeight, 0);
    EXPECT_LT(between.wingLeft, 150);
}

TEST(ShapeMorphTest, BlendsFieldByFieldAndClampsAtZero) {
    EXPECT_EQ(ShapeState::blend(resting, peek, 0.5), (ShapeState{75, 75, 380, 11}));
    // The wings reach 150 − 1.5 × 150 = −75 and become 0; the strip reaches 1.5 × 22 = 33 and
    // keeps it, as nothing limits growth.
    EXPECT_EQ(ShapeState::blend(resting, peek, 1.5), (ShapeState{0, 0, 380, 33}));
    EXPECT_EQ(ShapeState::blend(peek, resting, 1.5), (ShapeState{225, 225, 380, 0}));
    // Progress below 0 runs backwards past the first shape: 150 + 0.5 × 150 = 225, while the
    // strip's −11 becomes 0.
    EXPECT_EQ(ShapeState::blend(resting, peek, -0.5), (ShapeState{225, 225, 380, 0}));
}

} // namespace
} // namespace corvane
