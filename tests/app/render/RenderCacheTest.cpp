/*
 * Checks a cache of rendered text lines: what counts as the same entry, when its rasteriser is
 * called and when unused entries are dropped. The first tests use a recording lambda in place of a
 * rasteriser, so a reused drawing shows as a call count that stays put. The tests with real text
 * use the Qt rasteriser to compare measured with drawn widths and to check image sizes, and they
 * create the Qt application first. Drawings and measured widths are counted separately, and sweep
 * clears from both what was not asked for since the sweep before.
 */
#include "app/render/RenderCache.h"
#include "app/render/TickerStyle.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

// A cache over a rasteriser that counts its calls and remembers the arguments.
class RenderCacheTest : public ::testing::Test {
protected:
    // One call to the rasteriser with the arguments exactly as the cache passed them on.
    struct Call {
        TextLine segments;
        double height;
        double scale;
        std::optional<double> maxWidth;
    };

    // The lambda uses calls only when a test renders, by which time that member, declared below
    // the cache, has been constructed.
    RenderCache cache{
        2, 22, [this](const TextLine& segments, double height, double scale, std::optional<double> maxWidth) {
            calls.push_back({segments, height, scale, maxWidth});
            // At scale 2 an image of 10 by 44 pixels matches the 5 by 22 points reported as its
            // size.
            auto image = std::make_shared<Image>(10, 44, true);
            return RenderedText{image, image, {5, height}};
        }};
    std::vector<Call> calls;
    const TextLine score{{"IND 245/3", E::primary}, {" · 45 ov", E::secondary}};
    const TextLine other{{"AUS 180", E::primary}};
};

TEST_F(RenderCacheTest, SameTextAndLimitReusesTheImages) {
    const RenderedText first = cache.render(score, std::nullopt);
    const RenderedText again = cache.render(score, std::nullopt);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(again.image, first.image);
    EXPECT_EQ(again.brightImage, first.brightImage);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].segments, score);
    EXPECT_EQ(calls[0].height, 22);
    EXPECT_EQ(calls[0].scale, 2);
    EXPECT_EQ(calls[0].maxWidth, std::nullopt);

    // Another limit, or the same words with another emphasis, are other entries.
    cache.render(score, 80.0);
    cache.render(score, 80.0);
    cache.render(score, 60.0);
    cache.render({{"IND 245/3", E::positive}, {" · 45 ov", E::secondary}}, std::nullopt);
    // Four drawings for five different-looking requests: no limit, 80, 60 and the other emphasis.
    // The second request at 80 is answered from the cache.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(cache.entryCount(), 4u);
}

TEST_F(RenderCacheTest, SweepKeepsOnlyWhatWasAskedForSinceTheLastSweep) {
    cache.render(score, std::nullopt);
    cache.render(other, std::nullopt);
    // A sweep also clears the marks of use, so what survives here must be asked for again to
    // survive the next one.
    cache.sweep(); // both were used
    EXPECT_EQ(cache.entryCount(), 2u);

    cache.render(score, std::nullopt); // from the cache, still marked as used
    cache.sweep();
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(calls.size(), 2u);

    cache.sweep(); // nothing asked for in between
    EXPECT_EQ(cache.entryCount(), 0u);
    cache.render(score, std::nullopt);
    // The dropped line has to be drawn again, which raises the count from 2 to 3.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RenderCacheTest, AWidthIsMeasuredWithoutDrawingAndKeptUntilUnused) {
    int measured = 0;
    RenderCache measuring(
        2, 22,
        [this](const TextLine& segments, double height, double scale, std::optional<double> maxWidth) {
            calls.push_back({segments, height, scale, maxWidth});
            // Null images are enough here, since a width needs only the size.
            return RenderedText{nullptr, nullptr, {5, height}};
        },
        [&](const TextLine&, double scale) {
            ++measured;
            EXPECT_EQ(scale, 2);
            return 7.5;
        });
    EXPECT_EQ(measuring.width(score), 7.5);
    EXPECT_EQ(measuring.width(score), 7.5);
    EXPECT_EQ(measured, 1);
    EXPECT_TRUE(calls.empty());
    // A drawn line answers from its drawing, and asking keeps the drawing.
    measuring.render(other, std::nullopt);
    // Both lines were asked for since the start, so this sweep keeps the measured width of score
    // and the drawing of other.
    measuring.sweep();
    EXPECT_EQ(measuring.width(other), 5);
    EXPECT_EQ(measured, 1);
    // Since the last sweep only the width of other was asked for. That keeps its drawing, while
    // the measured width of score goes.
    measuring.sweep();
    EXPECT_EQ(measuring.entryCount(), 1u);
    EXPECT_EQ(measuring.widthCount(), 0u);
    EXPECT_EQ(calls.size(), 1u);

    // Without a measure, the width comes from a drawing of the whole line.
    EXPECT_EQ(cache.width(score), 5);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().maxWidth, std::nullopt);
}

TEST(RenderCacheWithText, MeasuredWidthsAreTheWidthsOfTheDrawings) {
    testing::qtTestApplication();
    const QtTextRasterizer rasterizer;
    for (const double scale : {1.0, 1.5, 2.0}) {
        // Two caches are needed: a single one would answer the width from its own drawing, and the
        // comparison would prove nothing.
        RenderCache measuring(scale, 22, rasterizer);
        RenderCache drawing(scale, 22, rasterizer);
        for (const TextLine& line :
             {TextLine{{"LIVE", E::primary}},
              TextLine{{"NIFTY 50 ", E::primary}, {"24,310.45 ", E::primary}, {"▲ 0.42%", E::positive}},
              TextLine{{"IND 245/3", E::primary}, {" · 45 ov", E::secondary}},
              TextLine{{"Café — Zürich ", E::primary}, {"2–1", E::secondary}}}) {
            SCOPED_TRACE(line.front().text + " at " + std::to_string(scale));
            // The match must be exact, also at the fractional scale and with accents, dashes and
            // symbols, because layout relies on a width before the line is drawn.
            EXPECT_EQ(measuring.width(line), drawing.render(line, std::nullopt).size.width);
        }
        // Asking for widths has left no drawing behind.
        EXPECT_EQ(measuring.entryCount(), 0u);
    }
}

TEST(RenderCacheWithText, RasterisesAtItsScaleAndHeightOpaque) {
    testing::qtTestApplication();
    const QtTextRasterizer rasterizer;
    RenderCache cache(2, 22, rasterizer);
    const RenderedText rendered = cache.render({{"LIVE", E::primary}}, std::nullopt);
    ASSERT_TRUE(rendered.image);
    EXPECT_TRUE(rendered.image->isOpaque());
    EXPECT_EQ(rendered.image->height(), 44);
    // The size is in points and the image in pixels, so the two differ by the scale of 2.
    EXPECT_EQ(rendered.image->width(), static_cast<int>(rendered.size.width * 2));
    EXPECT_EQ(cache.render({{"LIVE", E::primary}}, std::nullopt).image, rendered.image);
}

TEST(TickerStyle, ConstantsOfTheRow) {
    testing::qtTestApplication();
    EXPECT_EQ(TickerStyle::background(), Color::black());
    EXPECT_EQ(TickerStyle::separatorColor(), Color::white(0.35));
    const double slack = TickerStyle::slack(QtTextRasterizer());
    EXPECT_EQ(slack, std::floor(slack));
    EXPECT_EQ(slack, 8); // "0" in DejaVu Sans at 12 pt is a little over 7.6 points wide
}

} // namespace
} // namespace corvane
