/*
 * Plays a takeover over two wings beside a notch and checks its layers, its animations and the
 * moments at which it completes and clears. The fixture's play starts one with a callback that
 * records a name, so the list of names shows which plays completed and in what order. Looks are
 * checked by setting the media clock and reading the presentation values; completion and removal
 * are checked by advancing the timers. The layers come in a fixed order that the tests index: left
 * wash, right wash, title, detail.
 */
#include "app/render/TakeoverRenderer.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/QtTestApplication.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/KeyframeAnimation.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

// The wings leave x from 200 to 400 free for the notch, so the left wing meets it at its right
// edge and the right wing at its left.
const Rect leftWing{0, 0, 200, 32};
const Rect rightWing{400, 0, 200, 32};

Takeover wicket(std::optional<StatusDot> dot = StatusDot::live) {
    return {"m1", "WICKET", {{"Kohli c Smith b Starc", E::primary}, {"   245/4", E::secondary}}, dot};
}

class TakeoverRendererTest : public ::testing::Test {
protected:
    // The body runs after the members are constructed and before a test draws text, which needs
    // the Qt application.
    TakeoverRendererTest() { testing::qtTestApplication(); }

    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    const QtTextRasterizer text;
    // Declared after the rasteriser and timers it is built with, and so destroyed before them.
    TakeoverRenderer takeover{text, timers};
    std::vector<std::string> completions;

    void play(const std::string& name, const Takeover& what = wicket()) {
        // The name is captured by value because the callback runs long after this call has
        // returned.
        takeover.play(what, leftWing, rightWing, 2, [this, name] { completions.push_back(name); });
    }
    const std::vector<LayerPtr>& sublayers() const { return takeover.layer()->sublayers(); }
};

TEST_F(TakeoverRendererTest, WashesBothWingsFromTheNotchAndSlidesTheTextsOut) {
    play("one");
    ASSERT_EQ(sublayers().size(), 4u);
    const Color live{1, 0.271, 0.227, 1};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& wash = sublayers()[i]->model();
        EXPECT_EQ(wash.kind, LayerKind::gradient);
        EXPECT_EQ(wash.frame(), i == 0 ? leftWing : rightWing);
        EXPECT_EQ(wash.colors, (std::vector<Color>{live.withAlpha(0.55), live.withAlpha(0)}));
        // Both gradients start at the notch: the right edge of the left wing (x = 1) and the left
        // edge of the right wing (x = 0).
        EXPECT_EQ(wash.startPoint, (i == 0 ? Point{1, 0.5} : Point{0, 0.5}));
        EXPECT_EQ(wash.endPoint, (i == 0 ? Point{0, 0.5} : Point{1, 0.5}));
        // The resting opacity is 0, so the wash is visible only while its animation runs and
        // vanishes by itself afterwards.
        EXPECT_EQ(wash.opacity, 0);
        const auto* flare = dynamic_cast<const KeyframeAnimation*>(sublayers()[i]->animation("wash"));
        ASSERT_NE(flare, nullptr);
        EXPECT_EQ(flare->values, (std::vector<LayerValue>{0.0, 1.0, 0.0}));
        EXPECT_EQ(flare->keyTimes, (std::vector<double>{0, 0.25, 1}));
        EXPECT_EQ(flare->timingFunctions, std::vector<TimingFunction>(2, TimingFunction::easeOut()));
        EXPECT_EQ(flare->duration, 0.9);
        EXPECT_EQ(flare->beginTime, 1000);
        EXPECT_EQ(flare->fillMode, FillMode::backwards);
    }

    const LayerPtr& title = sublayers()[2];
    const LayerPtr& detail = sublayers()[3];
    const double titleWidth = title->bounds().width();
    EXPECT_GT(titleWidth, 20);
    EXPECT_EQ(title->anchorPoint(), (Point{0, 0}));
    // The title ends 4 points before the notch at 200, so its left edge depends on its width; the
    // detail starts 4 points after it, at 404.
    EXPECT_EQ(title->position(), (Point{200 - 4 - titleWidth, 0}));
    EXPECT_EQ(title->bounds().height(), 32);
    EXPECT_EQ(title->contentsScale(), 2);
    EXPECT_EQ(title->contentsGravity(), ContentsGravity::bottomLeft);
    ASSERT_NE(title->contents(), nullptr);
    EXPECT_FALSE(title->contents()->isOpaque());
    EXPECT_EQ(detail->position(), (Point{404, 0}));
    // The sign is the side from which a text slides in: the title from 14 points to the right, the
    // detail from 14 to the left, both from the notch.
    for (const auto& [layer, direction] : {std::pair{title, 1.0}, std::pair{detail, -1.0}}) {
        SCOPED_TRACE(direction);
        EXPECT_EQ(layer->opacity(), 0);
        const auto* fade = dynamic_cast<const KeyframeAnimation*>(layer->animation("fade"));
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->values, (std::vector<LayerValue>{0.0, 1.0, 1.0, 0.0}));
        // Over 4.05 s, after a delay of 0.15 s, the text is fully shown at 0.15 + 0.324 = 0.474 s,
        // starts to fade at about 3.917 s and is gone at 4.2 s.
        EXPECT_EQ(fade->keyTimes, (std::vector<double>{0, 0.08, 0.93, 1}));
        EXPECT_EQ(fade->timingFunctions.size(), 3u);
        EXPECT_EQ(fade->duration, 4.05);
        EXPECT_DOUBLE_EQ(fade->beginTime, 1000.15);
        const auto* slide = dynamic_cast<const BasicAnimation*>(layer->animation("slide"));
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->keyPath, "transform.translation.x");
        EXPECT_EQ(slide->from, std::optional<LayerValue>(direction * 14));
        EXPECT_EQ(slide->to, std::optional<LayerValue>(0.0));
        EXPECT_EQ(slide->duration, 0.45);
        EXPECT_EQ(slide->timingFunction, TimingFunction::easeOut());
        // Filling backwards holds the starting offset during the 0.15 s delay; without it the text
        // would stand at its final place until the slide began.
        EXPECT_EQ(slide->fillMode, FillMode::backwards);
    }

    // On screen: nothing before the texts begin, fully there at 0.474 s, slid home at 0.6 s.
    EXPECT_EQ(title->presentation().opacity, 0);
    EXPECT_EQ(title->presentation().transform.translationX, 14);
    // The wash peaks at a quarter of 0.9 s, which is 0.225 s.
    clock.setNow(1000.225);
    EXPECT_NEAR(sublayers()[0]->presentation().opacity, 1, 1e-9);
    clock.setNow(1000.6);
    EXPECT_NEAR(title->presentation().opacity, 1, 1e-9);
    EXPECT_EQ(title->presentation().transform.translationX, 0);
    EXPECT_EQ(detail->presentation().transform.translationX, 0);
}

TEST_F(TakeoverRendererTest, CompletesAt392AndClearsAt425) {
    play("one");
    EXPECT_TRUE(takeover.isPlaying());
    // Just short of 3.92 s. The next step crosses it, about when the texts start to fade, so
    // completion does not wait for the fade.
    timers.advance(3.915);
    EXPECT_TRUE(takeover.isPlaying());
    EXPECT_TRUE(completions.empty());
    timers.advance(0.01); // 3.92 s after the play
    EXPECT_FALSE(takeover.isPlaying());
    EXPECT_EQ(completions, std::vector<std::string>{"one"});
    EXPECT_EQ(sublayers().size(), 4u); // still there, fading out
    // This reaches 4.245 s: the texts faded out at 4.2 s, but the layers stay until the clearing
    // step at 4.25 s.
    timers.advance(0.32);
    EXPECT_EQ(sublayers().size(), 4u);
    timers.advance(0.01); // 4.25 s after the play
    EXPECT_TRUE(sublayers().empty());
    EXPECT_EQ(timers.count(), 0u);
}

TEST_F(TakeoverRendererTest, ANewPlayOrACancelSupersedesEverythingEarlier) {
    play("first");
    timers.advance(1);
    const LayerPtr firstTitle = sublayers()[2];
    play("second");
    EXPECT_EQ(firstTitle->superlayer(), nullptr);
    EXPECT_EQ(sublayers().size(), 4u);
    // The first play would have completed 2.92 s after the second began, so an empty list here
    // shows that its steps were dropped.
    timers.advance(3.915);
    EXPECT_TRUE(completions.empty());
    timers.advance(0.01);
    EXPECT_EQ(completions, std::vector<std::string>{"second"});
    timers.advance(10);
    EXPECT_EQ(completions, std::vector<std::string>{"second"});

    play("third");
    timers.advance(2);
    // Cancelling removes the layers at once and drops the completion: the callback of "third" is
    // not called, then or later.
    takeover.cancel();
    EXPECT_FALSE(takeover.isPlaying());
    EXPECT_TRUE(sublayers().empty());
    timers.advance(10);
    EXPECT_EQ(completions, std::vector<std::string>{"second"});
    EXPECT_TRUE(sublayers().empty());
}

TEST_F(TakeoverRendererTest, AStepOfAReleasedRendererDoesNothing) {
    auto owned = std::make_unique<TakeoverRenderer>(text, timers);
    bool completed = false;
    owned->play(wicket(), leftWing, rightWing, 2, [&] { completed = true; });
    owned.reset();
    // Goes past both steps, at 3.92 s and 4.25 s, so either would have run by now had it outlived
    // the renderer.
    timers.advance(5);
    EXPECT_FALSE(completed);
}

TEST_F(TakeoverRendererTest, AccentFollowsTheDot) {
    // Without a dot the accent is the same as for a live one.
    EXPECT_EQ(TakeoverRenderer::accent(std::nullopt), (Color{1, 0.271, 0.227, 1}));
    EXPECT_EQ(TakeoverRenderer::accent(StatusDot::live), (Color{1, 0.271, 0.227, 1}));
    EXPECT_EQ(TakeoverRenderer::accent(StatusDot::attention), (Color{1, 0.624, 0.039, 1}));
    EXPECT_EQ(TakeoverRenderer::accent(StatusDot::idle), (Color{0.557, 0.557, 0.576, 1}));
    play("idle", wicket(StatusDot::idle));
    // The wash takes the accent's colour but its own opacity of 0.55 at the notch end.
    EXPECT_EQ(sublayers()[0]->model().colors.front(), (Color{0.557, 0.557, 0.576, 0.55}));
}

TEST_F(TakeoverRendererTest, TextsLongerThanTheirWingAreCut) {
    Takeover longOne = wicket();
    longOne.title = std::string(80, 'W');
    longOne.detail = {{std::string(80, 'x'), E::primary}};
    play("long", longOne);
    // A margin of 4 points on both sides leaves 192 of the wing's 200.
    EXPECT_LE(sublayers()[2]->bounds().width(), 200 - 8);
    // The title's right edge is fixed at 196, so a width of at most 192 keeps its left edge at 4
    // or more.
    EXPECT_GE(sublayers()[2]->position().x, 4);
    EXPECT_LE(sublayers()[3]->bounds().width(), 200 - 8);
}

} // namespace
} // namespace corvane
