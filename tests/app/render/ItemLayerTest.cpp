/*
 * Checks the layers that draw one ticker item: an optional dot with a ring, the text with a bright
 * copy over it, and a separator. The cases follow an item from its layout through updates, which
 * must apply without animating, to the pulse, which flashes the bright copy and widens the ring.
 * Time comes from a clock moved by hand, so animated values are compared at exact moments. The
 * last case draws an item in a real window and reads its pixels.
 */
#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/QtTestApplication.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

TickerItem itemWith(std::optional<StatusDot> dot, bool stale = false) {
    TickerItem item;
    item.id = "match-1";
    item.source = "demo";
    item.category = "sports";
    item.dot = dot;
    item.isStale = stale;
    item.text.line = {{"IND 245/3", E::primary}};
    return item;
}

// A text image of a given width without drawing text.
RenderedText textOf(double width, double height = 22, double scale = 2) {
    auto normal =
        std::make_shared<Image>(static_cast<int>(width * scale), static_cast<int>(height * scale), true);
    auto bright =
        std::make_shared<Image>(static_cast<int>(width * scale), static_cast<int>(height * scale), true);
    return {normal, bright, {width, height}};
}

class ItemLayerTest : public ::testing::Test {
protected:
    // Tests move it on with advance(), and pulses take their begin time from now().
    testing::ManualMediaClock clock{0};
};

TEST_F(ItemLayerTest, GeometryWithAndWithoutDotAndSeparator) {
    const ItemLayer withSeparator(itemWith(StatusDot::live), textOf(60), 100, 22, 2, true);
    // The dot takes 6 points and the space after it 5, so the text starts at 11. The capacity of
    // 100, not the text's own 60, sets the rest: 11 + 100 = 111, the separator's centre 13 further
    // at 124, and another 13 to the end at 137.
    EXPECT_EQ(withSeparator.root()->bounds(), Rect(0, 0, 137, 22));
    // Anchored at the middle of its left edge, so setting the position places the item's left end
    // and its vertical centre.
    EXPECT_EQ(withSeparator.root()->anchorPoint(), (Point{0, 0.5}));
    EXPECT_DOUBLE_EQ(withSeparator.separator()->frame().midX(), 124);
    EXPECT_DOUBLE_EQ(withSeparator.separator()->frame().midY(), 11);
    EXPECT_FALSE(withSeparator.separator()->isHidden());
    EXPECT_EQ(withSeparator.text()->frame(), Rect(11, 0, 60, 22));
    EXPECT_EQ(withSeparator.bright()->frame(), Rect(11, 0, 60, 22));
    EXPECT_DOUBLE_EQ(withSeparator.bright()->opacity(), 0);
    EXPECT_TRUE(withSeparator.text()->isOpaque());
    EXPECT_EQ(withSeparator.dot()->frame().size, (Size{6, 6}));
    EXPECT_EQ(withSeparator.ring()->frame(), withSeparator.dot()->frame());
    EXPECT_DOUBLE_EQ(withSeparator.ring()->opacity(), 0);
    EXPECT_EQ(withSeparator.ring()->fillColor(), std::nullopt);
    EXPECT_FALSE(withSeparator.root()->hasAnimations());
    // Sublayers are drawn in this order, so the bright copy lies over the normal text and hides it
    // as its opacity rises.
    const std::vector<LayerPtr> order{withSeparator.dot(), withSeparator.ring(), withSeparator.text(),
                                      withSeparator.bright(), withSeparator.separator()};
    EXPECT_EQ(withSeparator.root()->sublayers(), order);

    const ItemLayer plain(itemWith(std::nullopt), textOf(60), 100, 22, 2, false);
    // Without a dot the 11 points in front fall away, and without a separator so do the 26 at the
    // end, which leaves the capacity.
    EXPECT_EQ(plain.root()->bounds(), Rect(0, 0, 100, 22));
    EXPECT_TRUE(plain.separator()->isHidden());
    EXPECT_EQ(plain.text()->frame().origin, (Point{0, 0}));
    EXPECT_FALSE(plain.hasDot());
    // The dot and ring layers exist but hang in no tree. The hidden separator does stay in it,
    // hence three sublayers below.
    EXPECT_EQ(plain.dot()->superlayer(), nullptr);
    EXPECT_EQ(plain.ring()->superlayer(), nullptr);
    EXPECT_EQ(plain.root()->sublayers().size(), 3u);
    EXPECT_EQ(plain.itemID(), "match-1");
    EXPECT_EQ(plain.textCapacity(), 100);
}

TEST_F(ItemLayerTest, DotSitsOnThePixelGrid) {
    struct Row {
        double height, scale, bottom;
    };
    // Centring gives (22 − 6) / 2 = 8 and (21 − 6) / 2 = 7.5. At scale 2 the latter is 15 whole
    // pixels and stays; at scale 1 it would fall between two pixels and is rounded to 8.
    for (const Row& row : {Row{22, 2, 8}, Row{21, 2, 7.5}, Row{21, 1, 8}}) {
        // Joins both inputs into one number that differs for each row: 222, 212 and 211.
        SCOPED_TRACE(row.height * 10 + row.scale);
        const ItemLayer layer(itemWith(StatusDot::idle), textOf(60, row.height, row.scale), 100, row.height,
                              row.scale, true);
        EXPECT_DOUBLE_EQ(layer.dot()->frame().minY(), row.bottom);
        EXPECT_DOUBLE_EQ(layer.separator()->frame().minY(), (row.height - 2.5) / 2); // not snapped
    }
}

TEST_F(ItemLayerTest, DotColoursAndStalenessFollowUpdates) {
    struct Row {
        StatusDot dot;
        Color color;
    };
    ItemLayer layer(itemWith(StatusDot::live), textOf(60), 100, 22, 2, true);
    for (const Row& row :
         {Row{StatusDot::live, {1, 0.271, 0.227, 1}}, Row{StatusDot::attention, {1, 0.624, 0.039, 1}},
          Row{StatusDot::idle, {0.557, 0.557, 0.576, 1}}}) {
        SCOPED_TRACE(static_cast<int>(row.dot));
        layer.update(itemWith(row.dot), textOf(70));
        EXPECT_EQ(layer.dot()->fillColor(), row.color);
        EXPECT_EQ(layer.ring()->strokeColor(), row.color);
    }
    // The text layer follows the new image's width, 70 instead of 60.
    EXPECT_EQ(layer.text()->bounds().size.width, 70);

    auto parent = Layer::make();
    parent->addSublayer(layer.root()); // in a tree, changes would animate unless disabled
    layer.update(itemWith(StatusDot::idle, true), textOf(70));
    // A stale item is dimmed as a whole through its root, and the next update that isn't stale has
    // to bring it back to full opacity.
    EXPECT_DOUBLE_EQ(layer.root()->opacity(), 0.6);
    layer.update(itemWith(StatusDot::idle, false), textOf(50));
    EXPECT_DOUBLE_EQ(layer.root()->opacity(), 1);
    EXPECT_EQ(layer.text()->position(), (Point{11, 0}));
    EXPECT_FALSE(layer.root()->hasAnimations());
    EXPECT_FALSE(layer.text()->hasAnimations());
    EXPECT_FALSE(layer.dot()->hasAnimations());

    // An item without a dot leaves the dot's colour alone.
    ItemLayer plain(itemWith(std::nullopt), textOf(60), 100, 22, 2, true);
    // Compared with itself before the update, since no particular colour is promised for a dot
    // that isn't shown.
    const auto before = plain.dot()->fillColor();
    plain.update(itemWith(std::nullopt), textOf(60));
    EXPECT_EQ(plain.dot()->fillColor(), before);
}

TEST_F(ItemLayerTest, PulseFlashesTheTextAndWidensTheRingAtRealTimePace) {
    // The item runs in a track whose clock runs twice as fast as real time.
    auto track = Layer::make();
    track->setSpeed(2);
    ItemLayer layer(itemWith(StatusDot::live), textOf(60), 100, 22, 2, true);
    track->addSublayer(layer.root());
    // The begin time is given in the track's local time, which runs ahead of the real clock at
    // twice its pace.
    const double at = track->localTime(clock.now());
    layer.pulse(at, 2);

    const auto* flash = dynamic_cast<const KeyframeAnimation*>(layer.bright()->animation("pulse"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->values, (std::vector<LayerValue>{0.0, 1.0, 0.0}));
    EXPECT_EQ(flash->keyTimes, (std::vector<double>{0, 0.2, 1}));
    EXPECT_EQ(flash->timingFunctions, (std::vector{TimingFunction::easeOut(), TimingFunction::easeOut()}));
    EXPECT_DOUBLE_EQ(flash->duration, 0.6);
    // The inverse of the rate passed to pulse(): 0.5 cancels the track's 2, so the 0.6 s pass in
    // real time.
    EXPECT_FLOAT_EQ(flash->speed, 0.5f);
    ASSERT_NE(dynamic_cast<const AnimationGroup*>(layer.ring()->animation("pulse")), nullptr);

    clock.advance(0.12); // a fifth of 0.6 s of real time: the flash peaks
    EXPECT_NEAR(layer.bright()->presentation().opacity, 1, 1e-9);
    clock.advance(0.18); // half-way
    // After 0.12 + 0.18 = 0.3 s the pulse is half over. The ring grows from 1 towards 3 times its
    // size while its opacity falls from 0.9 to 0, both along the same easing curve.
    const LayerState ring = layer.ring()->presentation();
    const double eased = TimingFunction::easeOut().evaluate(0.5);
    EXPECT_NEAR(ring.transform.scaleX, 1 + 2 * eased, 1e-6);
    EXPECT_NEAR(ring.opacity, 0.9 * (1 - eased), 1e-6);
    // The total is now 0.61 s, just past the duration of 0.6.
    clock.advance(0.31); // over: removed, the model shows again
    EXPECT_EQ(layer.bright()->animation("pulse"), nullptr);
    EXPECT_EQ(layer.ring()->animation("pulse"), nullptr);
    EXPECT_DOUBLE_EQ(layer.bright()->presentation().opacity, 0);
    EXPECT_DOUBLE_EQ(layer.ring()->presentation().transform.scaleX, 1);
}

TEST_F(ItemLayerTest, PulsesRestartAndSlowClocksAreCapped) {
    ItemLayer layer(itemWith(StatusDot::live), textOf(60), 100, 22, 2, true);
    // The inverse of 0 is infinite, that of −3 would play backwards, and that of 0.005 is 200. All
    // three end at the upper limit of 100.
    for (double rate : {0.0, -3.0, 0.005}) {
        SCOPED_TRACE(rate);
        layer.pulse(clock.now(), rate);
        EXPECT_FLOAT_EQ(layer.bright()->animation("pulse")->speed, 100);
        EXPECT_FLOAT_EQ(layer.ring()->animation("pulse")->speed, 100);
    }
    // A new pulse under the same key replaces the running one instead of adding to it; the begin
    // time checked below is the later one.
    layer.pulse(clock.now() + 1, 1);
    EXPECT_EQ(layer.bright()->animationKeys(), std::vector<std::string>{"pulse"});
    EXPECT_EQ(layer.ring()->animationKeys(), std::vector<std::string>{"pulse"});
    EXPECT_DOUBLE_EQ(layer.bright()->animation("pulse")->beginTime, clock.now() + 1);

    ItemLayer plain(itemWith(std::nullopt), textOf(60), 100, 22, 2, true);
    // Without a dot there is no ring to widen, so only the text flashes.
    plain.pulse(clock.now(), 1);
    EXPECT_NE(plain.bright()->animation("pulse"), nullptr);
    EXPECT_FALSE(plain.ring()->hasAnimations());
}

TEST_F(ItemLayerTest, CompositorDrawsTheItem) {
    // Qt needs its application object before a window is made or text is drawn.
    testing::qtTestApplication();
    LayerHostWindow window;
    window.resize(200, 22);
    window.compositor().setClearColor(Qt::black);
    const QtTextRasterizer rasterizer;
    // Scale 1 makes a point a pixel, so the positions read below follow directly from the layout.
    RenderCache cache(1, 22, rasterizer);
    const TickerItem item = itemWith(StatusDot::live);
    const RenderedText text = cache.render(item.text.line, std::nullopt);
    // The capacity is the text's own width, which leaves no spare room between the text and the
    // separator.
    ItemLayer layer(item, text, text.size.width, 22, 1, true);
    // Without this, placing the layer could start an implicit animation, and the grab might catch
    // it on the way.
    Transaction::withoutActions([&] {
        // The left end goes to x = 10 and the centre to 11, half the window's height. The dot then
        // spans 10 to 16 with its centre at 13, and the text starts at 10 + 11 = 21.
        layer.root()->setPosition({10, 11});
        window.rootLayer()->addSublayer(layer.root());
    });
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The dot's centre (y down: 22 − 11 = 11) is live red.
    const QColor dot = image.pixelColor(13, 11);
    // The live colour 1, 0.271, 0.227 times 255 gives 255, 69 and 58.
    EXPECT_EQ(dot.red(), 255);
    EXPECT_NEAR(dot.green(), 69, 1);
    EXPECT_NEAR(dot.blue(), 58, 1);
    // White text right of the dot, and the grey separator 13 points after it.
    int light = 0;
    for (int x = 21; x < 21 + static_cast<int>(text.size.width); ++x)
        for (int y = 0; y < 22; ++y)
            light += image.pixelColor(x, y).lightness() > 200;
    // How many pixels light up depends on the font, so the check asks only for enough of them to
    // show that text was drawn.
    EXPECT_GT(light, 20);
    EXPECT_EQ(image.pixelColor(18, 11), QColor(Qt::black)); // between the dot and the text
    // The dot's 11 points and the text come first, then 13 to the separator's centre.
    const int separatorX = 10 + 11 + static_cast<int>(text.size.width) + 13;
    EXPECT_NEAR(image.pixelColor(separatorX, 11).red(), 89, 12); // white at 0.35 on black
    EXPECT_EQ(image.pixelColor(separatorX + 4, 11), QColor(Qt::black));
}

} // namespace
} // namespace corvane
