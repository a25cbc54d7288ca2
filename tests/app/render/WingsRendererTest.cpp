#include "app/render/WingsRenderer.h"
#include "tests/app/render/FakeText.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Mode = PagerRenderer::Mode;
using Pulse = ChangeDetector::Pulse;
using Items = std::vector<TickerItem>;
using Id = std::optional<std::string>;

// The label goes to the left wing and the value to the right. The live dot is shown on the left
// only and takes 11 points there before the label.
TickerItem split(const std::string& id, std::string label, std::string value) {
    TickerItem item = testing::fakeItem(id, 40, StatusDot::live);
    item.text.label = std::move(label);
    item.text.value = std::move(value);
    return item;
}

Pulse pulseOf(const std::string& id, bool major) {
    return {id, "test.change", major, std::nullopt, std::nullopt};
}

// The widths of 200 and 160 differ, so mixing up the halves would show in the layout checks. The
// clock and timers are declared before the wings and so outlive them.
class WingsRendererTest : public ::testing::Test {
protected:
    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    std::shared_ptr<RenderCache> cache = testing::fakeRenderCache();
    std::unique_ptr<WingsRenderer> wings;
    const Items abc{split("a", "IND", "245/3"), split("b", "SIN", "6-4 2-1"), split("c", "ARS", "2-1")};

    // Replaces the previous pair, so a reference from an earlier call is dead after the next one,
    // and also after wings.reset().
    WingsRenderer& make(Mode mode) {
        wings = std::make_unique<WingsRenderer>(Size{200, 22}, Size{160, 22}, std::move(mode), cache,
                                                testing::fakeTextWidth, timers);
        return *wings;
    }
    // What both halves show; fails when they differ.
    Id shown() const {
        const Id left = wings->left().currentID();
        EXPECT_EQ(left, wings->right().currentID());
        return left;
    }
};

// The interlude takes one turn after the last item, and then the round begins again. No timer runs
// until update brings items.
TEST_F(WingsRendererTest, PagesBothHalvesTogetherThroughTheInterlude) {
    auto& w = make(Mode::page(4));
    EXPECT_FALSE(w.hasTimer());
    w.setInterlude(split("q", "Quote", "of the day"));
    w.update(abc, {});
    ASSERT_TRUE(w.hasTimer());
    // The clock starts at 1000, so the first turn of a 4 second page is due at 1004.
    EXPECT_EQ(timers.next(), (testing::ManualTimerService::Armed{1004, 0.2, 4.0}));
    std::vector<std::string> seen{*shown()};
    for (int i = 0; i < 5; ++i) {
        timers.advance(4);
        seen.push_back(*shown());
        if (seen.back() == "q") {
            // A delivery that arrives during the interlude must leave it on screen instead of
            // jumping back to an item.
            w.update(abc, {});
            EXPECT_EQ(shown(), "q");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "q", "a", "b"}));
    // The wings' pagers never run timers of their own.
    EXPECT_FALSE(w.left().hasTimer());
    EXPECT_FALSE(w.right().hasTimer());
    EXPECT_EQ(timers.count(), 1u);
}

// A major pulse for an item that isn't shown puts it next in line. c is queued once despite its
// two pulses, and a, being on screen, pulses without being queued. From c the round goes on to a.
TEST_F(WingsRendererTest, MajorPulsesJumpTheQueueAndTheShownItemPulsesOnBothHalves) {
    auto& w = make(Mode::page(4));
    w.update(abc, {});
    w.update(abc, {pulseOf("c", true), pulseOf("c", true), pulseOf("a", true)});
    EXPECT_EQ(w.promoted(), std::vector<std::string>{"c"});
    EXPECT_NE(w.left().current()->bright()->animation("pulse"), nullptr);
    EXPECT_NE(w.left().current()->ring()->animation("pulse"), nullptr);
    EXPECT_NE(w.right().current()->bright()->animation("pulse"), nullptr);
    timers.advance(4);
    EXPECT_EQ(shown(), "c");
    timers.advance(4);
    EXPECT_EQ(shown(), "a");

    // A promoted item that has gone by the next tick is dropped.
    w.update(abc, {pulseOf("c", true)});
    // c was promoted by the call before and is gone now, so the tick takes b, the ordinary
    // successor of a.
    w.update({abc[0], abc[1]}, {});
    timers.advance(4);
    EXPECT_EQ(shown(), "b");
}

// An id that isn't among the items, or none at all, falls back to the first item.
TEST_F(WingsRendererTest, StillAndPinnedHoldOneItemWithoutATimer) {
    struct Row {
        const char* name;
        Mode mode;
        Id expected;
    };
    const Row rows[] = {
        {"still", Mode::still(), "a"},
        {"pinned", Mode::pinned("b"), "b"},
        {"pinned to an absent id", Mode::pinned("zz"), "a"},
        {"pinned to nothing", Mode::pinned(std::nullopt), "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& w = make(row.mode);
        w.update(abc, {});
        EXPECT_EQ(shown(), row.expected);
        EXPECT_EQ(w.currentID(), row.expected);
        EXPECT_FALSE(w.hasTimer());
        EXPECT_EQ(timers.count(), 0u);
        wings.reset();
    }

    auto& w = make(Mode::still());
    w.update(abc, {});
    // Pinning jumps to c at once, and paging then continues from c instead of starting over at a;
    // only the change to paging brings a timer.
    w.setMode(Mode::pinned("c"));
    EXPECT_EQ(shown(), "c");
    w.setMode(Mode::page(4));
    EXPECT_EQ(shown(), "c");
    EXPECT_TRUE(w.hasTimer());
}

// The two texts sit against the gap between the wings: the label is pushed to the right end of its
// wing, the value to the left end of its own.
TEST_F(WingsRendererTest, LabelAndValueMeetAtTheNotch) {
    auto& w = make(Mode::still());
    w.update({split("a", "IND", "245/3")}, {});
    const ItemLayer* left = w.left().current();
    const ItemLayer* right = w.right().current();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Left: dot and label, ending 4 points before the wing's right edge.
    EXPECT_TRUE(left->hasDot());
    EXPECT_EQ(left->textCapacity(), 3);
    // 11 points for the dot and 3 for IND make 14, so the layer starts at 182 and ends at 196, 4
    // short of the edge.
    EXPECT_DOUBLE_EQ(left->root()->position().x + 11 + 3, 200 - 4);
    // Right: the value alone, 4 points after the wing's left edge.
    EXPECT_FALSE(right->hasDot());
    EXPECT_EQ(right->textCapacity(), 5);
    EXPECT_DOUBLE_EQ(right->root()->position().x, 4);
    EXPECT_EQ(w.left().currentDetail(), nullptr);
    EXPECT_EQ(w.right().currentDetail(), nullptr);
    EXPECT_EQ(w.left().container()->bounds(), Rect(0, 0, 200, 22));
    EXPECT_EQ(w.right().container()->bounds(), Rect(0, 0, 160, 22));

    // Too long for its wing: cut to the room.
    w.update({split("a", std::string(300, 'L'), "1")}, {});
    // 300 letters would need 300 points. The wing has 200, the dot takes 11, and 189 are left for
    // the text.
    EXPECT_EQ(w.left().current()->textCapacity(), 200 - 11);
}

// The interlude fills an empty ticker, but it doesn't count as an item: both halves show q while
// the pair's currentID stays empty.
TEST_F(WingsRendererTest, WithoutItemsTheInterludeShowsSplitOrNothing) {
    auto& w = make(Mode::page(4));
    w.update({}, {});
    EXPECT_EQ(shown(), std::nullopt);
    w.setInterlude(split("q", "Quote", "of the day"));
    w.update({}, {});
    EXPECT_EQ(shown(), "q");
    EXPECT_EQ(w.currentID(), std::nullopt);
    timers.advance(4); // no items: nothing to advance to
    EXPECT_EQ(shown(), "q");
}

// One second of the page has gone when the pause begins. Resuming arms the timer for the full 4
// seconds, not for the 3 that were left.
TEST_F(WingsRendererTest, PausingStopsThePairsTimerAndResumingStartsAFullInterval) {
    auto& w = make(Mode::page(4));
    w.update(abc, {});
    timers.advance(1);
    w.setPaused(true);
    EXPECT_TRUE(w.left().isPaused() && w.right().isPaused());
    EXPECT_EQ(timers.count(), 0u);
    timers.advance(10);
    EXPECT_EQ(shown(), "a");
    w.setPaused(false);
    EXPECT_EQ(timers.next()->due, clock.now() + 4);
    timers.advance(4);
    EXPECT_EQ(shown(), "b");

    w.tearDown();
    EXPECT_EQ(timers.count(), 0u);
    EXPECT_EQ(w.left().current(), nullptr);
    // tearDown drops the current item at once, but the half turned away at the last tick is still
    // fading and leaves its container only when those 0.35 seconds are over.
    timers.advance(0.35); // the half that was fading out when the page turned
    EXPECT_TRUE(w.left().container()->sublayers().empty());
    EXPECT_TRUE(w.right().container()->sublayers().empty());
}

} // namespace
} // namespace corvane
