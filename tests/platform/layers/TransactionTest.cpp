/*
 * Changes layers and adds animations under a clock that moves only when told to, then checks what
 * is shown and in which order callbacks fire. The fixture attaches its layer with actions off, so
 * a test begins with nothing animating. Property setters start implicit animations, `fade`
 * supplies explicit ones, and both their ends and transaction completions write to one shared log.
 * Ends and removals are delivered by advancing the clock, whereas a completion with nothing to
 * wait for runs at the commit.
 */
#include "platform/layers/Transaction.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "tests/support/ManualMediaClock.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class Transactions : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer has to be in a tree, since loose layers do not animate implicitly. Actions are
        // off so that attaching it leaves no animation behind.
        Transaction::withoutActions([&] { root->addSublayer(layer); });
    }

    // An opacity animation of `seconds` that logs its end under `name`.
    BasicAnimation fade(const std::string& name, double seconds) {
        BasicAnimation animation("opacity", 0.0, 1.0, seconds);
        // `name` is copied because the callback runs long after this call returns. `finished` is
        // false when the animation was taken away before its end, which gives entries such as "cut
        // short (removed)".
        animation.onStop = [this, name](bool finished) {
            log.push_back(name + (finished ? "" : " (removed)"));
        };
        return animation;
    }

    // Declared first, so it is constructed before the layers and destroyed after them. Starting at
    // 0 lets the tests write due times as plain numbers.
    testing::ManualMediaClock clock{0};
    LayerPtr root = Layer::make();
    LayerPtr layer = Layer::make();
    std::vector<std::string> log;
};

TEST_F(Transactions, ChangesAnimateImplicitlyUnlessActionsAreOff) {
    layer->setOpacity(0);
    ASSERT_NE(layer->animation("opacity"), nullptr);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 1); // starts from what was on screen
    clock.advance(Transaction::defaultAnimationDuration / 2);
    // Opacity runs from 1 down to 0, so the value on screen is 1 minus the curve's progress at
    // half the duration.
    const double halfway = 1 - TimingFunction::standard().evaluate(0.5);
    EXPECT_NEAR(layer->presentation().opacity, halfway, 1e-12);

    // A new change starts from the value on screen, not from the old model value.
    layer->setOpacity(1);
    // The model has just gone from 0 to 1. Starting from the old model value would show 0 here and
    // make the layer jump.
    EXPECT_NEAR(layer->presentation().opacity, halfway, 1e-12);
    clock.advance(1);
    EXPECT_EQ(layer->animation("opacity"), nullptr);

    Transaction::withoutActions([&] { layer->setPosition({10, 10}); });
    EXPECT_FALSE(layer->hasAnimations());

    // A null action on the layer stops just that key.
    layer->setNullActions({"position"});
    layer->setPosition({20, 20});
    layer->setBounds({0, 0, 5, 5});
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"bounds"});

    // Layers outside a tree, and changes that change nothing, never animate.
    auto loose = Layer::make();
    loose->setOpacity(0.5);
    layer->setBackgroundColor(Color::white());
    layer->setHidden(true);
    // Lets animations started by the changes above run out, so that the last check sees only the
    // repeated `setBounds`, whose value is the one already set.
    clock.advance(1);
    layer->setBounds({0, 0, 5, 5});
    EXPECT_FALSE(loose->hasAnimations());
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(Transactions, NestedTransactionsInheritAndOverrideSettings) {
    {
        Transaction outer;
        outer.setDisableActions(true);
        outer.setAnimationDuration(2);
        EXPECT_TRUE(Transaction::actionsDisabled());
        {
            Transaction inner;
            EXPECT_TRUE(Transaction::actionsDisabled());
            EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 2);
            // Overrides the inherited setting for the inner scope alone; the outer one still reads
            // true once that scope closes.
            inner.setDisableActions(false);
            inner.setAnimationTimingFunction(TimingFunction::linear());
            layer->setOpacity(0);
        }
        EXPECT_TRUE(Transaction::actionsDisabled());
    }
    EXPECT_FALSE(Transaction::actionsDisabled());
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), Transaction::defaultAnimationDuration);
    // The inner transaction animated with the outer duration and its own curve.
    ASSERT_NE(layer->animation("opacity"), nullptr);
    EXPECT_DOUBLE_EQ(layer->animation("opacity")->duration, 2);
    // Linear over 2 seconds, time 1 is half the way from 1 to 0, hence 0.5. The clock itself has
    // not moved.
    EXPECT_NEAR(layer->presentation(1).opacity, 0.5, 1e-12);
}

TEST_F(Transactions, CompletionRunsAfterTheLastAnimationOfTheTransaction) {
    auto older = Layer::make();
    Transaction::withoutActions([&] { root->addSublayer(older); });
    {
        // The crossfade of two layers: an explicit fade-in and an implicit fade-out.
        Transaction crossfade;
        crossfade.setAnimationDuration(0.35);
        crossfade.setCompletion([&] {
            log.push_back("crossfade done");
            older->removeFromSuperlayer();
        });
        layer->addAnimation(fade("fade in", 0.35), "fade");
        // Takes the transaction's 0.35 seconds, so both fades end together and the completion has
        // two animations to wait for.
        older->setOpacity(0);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_NE(older->superlayer(), nullptr);
    // 0.34 is just short of the end; the next step reaches 0.36 and passes it.
    clock.advance(0.34);
    EXPECT_TRUE(log.empty());
    clock.advance(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"fade in", "crossfade done"}));
    EXPECT_EQ(older->superlayer(), nullptr);

    // Without animations the completion runs at the commit.
    {
        Transaction empty;
        empty.setCompletion([&] { log.push_back("empty done"); });
    }
    EXPECT_EQ(log.back(), "empty done");
}

TEST_F(Transactions, CallbacksRunInTheOrderTheirEventsHappen) {
    // Not attached to the root: explicit animations run on a loose layer too.
    auto other = Layer::make();
    {
        Transaction outer;
        outer.setCompletion([&] { log.push_back("outer"); });
        layer->addAnimation(fade("long", 3), "a");
        {
            Transaction inner;
            inner.setCompletion([&] { log.push_back("inner"); });
            other->addAnimation(fade("short", 1), "a");
            layer->addAnimation(fade("middle", 2), "b");
        }
    }
    {
        Transaction replaced;
        replaced.setCompletion([&] { log.push_back("replaced"); });
        other->addAnimation(fade("cut short", 10), "c");
    }
    BasicAnimation tie = fade("tie with short", 1);
    // Pins the start to clock time 0, so this one ends at 1 exactly like "short". Of two equal
    // ends, the animation added first reports first.
    tie.beginTime = other->localTime(0);
    other->addAnimation(tie, "d");

    clock.advance(0.5);
    other->removeAnimation("c"); // removed at 0.5, before anything ends
    // One big step still reports in the order things happened.
    clock.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"cut short (removed)", "replaced", "short", "tie with short",
                                             "middle", "inner", "long", "outer"}));
}

TEST_F(Transactions, AnimationsOfDestroyedLayersReportAsRemoved) {
    {
        Transaction transaction;
        transaction.setCompletion([&] { log.push_back("done"); });
        // Declared after the transaction, so this pointer is released first, while the transaction
        // is still open.
        auto doomed = Layer::make();
        doomed->addAnimation(fade("doomed", 5), "fade");
    }
    clock.advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"doomed (removed)", "done"}));
}

TEST_F(Transactions, PausedAnimationsNeverEndUntilResumed) {
    layer->addAnimation(fade("paused", 1), "fade");
    // Pausing freezes the root's local time at its current value. The offset must be read before
    // the begin time and speed change, because `localTime` depends on both. The layer below
    // inherits the pause.
    root->setTimeOffset(root->localTime(clock.now()));
    root->setBeginTime(clock.now());
    root->setSpeed(0);
    EXPECT_FALSE(AnimationTimeline::shared().nextDue(clock.now()).has_value());
    clock.advance(5);
    EXPECT_TRUE(log.empty());
    // At clock time 5 the frozen local time is still 0. Taking that as the offset and 5 as the
    // begin time continues without a jump, so the one-second fade ends at 6.
    root->setTimeOffset(root->localTime(clock.now()));
    root->setBeginTime(clock.now());
    root->setSpeed(1);
    ASSERT_TRUE(AnimationTimeline::shared().nextDue(clock.now()).has_value());
    EXPECT_DOUBLE_EQ(*AnimationTimeline::shared().nextDue(clock.now()), clock.now() + 1);
    clock.advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"paused"});
}

TEST_F(Transactions, WakeHandlerLearnsWhenTheNextEventIsDue) {
    std::vector<std::optional<double>> wakes;
    AnimationTimeline::shared().setWakeHandler([&](std::optional<double> due) { wakes.push_back(due); });
    layer->addAnimation(fade("one", 2), "fade");
    ASSERT_FALSE(wakes.empty());
    EXPECT_EQ(wakes.back(), std::optional<double>(2));
    layer->removeAnimation("fade");
    EXPECT_EQ(wakes.back(), std::optional<double>(0)); // the removal is due now
    // A step of zero delivers the pending removal without moving time, after which nothing is due.
    clock.advance(0);
    EXPECT_EQ(wakes.back(), std::nullopt);
    // The timeline is shared between tests and the handler refers to the local `wakes`, so it must
    // be unset before this scope ends.
    AnimationTimeline::shared().setWakeHandler(nullptr);
}

} // namespace
} // namespace corvane
