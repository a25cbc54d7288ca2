/*
 * Checks the measurements and the pixels that QtTextRasterizer gives for lines of coloured text
 * runs. Widths are in points while images are in device pixels, so the tests convert between the
 * two with the scale. Most expected widths are worked out from the rasterizer's own typographic
 * measurements, and the fixture's helpers read the drawn images back to find where the ink lies
 * and how strong it is. Checks on how faded the text is use a clear background, since on an opaque
 * one alpha tells nothing about the text.
 */
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

class QtTextRasterizerTest : public ::testing::Test {
protected:
    // The rasterizer member is constructed before this body runs, so its constructor cannot count
    // on the application made here; the test bodies can.
    QtTextRasterizerTest() { testing::qtTestApplication(); }

    const QtTextRasterizer rasterizer;

    // Columns holding any pixel that differs from the background.
    static std::pair<int, int> inkColumns(const Image& image) {
        // The top left pixel stands for the background, which holds as long as no glyph reaches
        // that corner. An image without ink gives {width, -1}, so first > last marks "none".
        const uint32_t background = image.pixel(0, 0);
        int first = image.width();
        int last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    // The range is half open, [fromX, toX), and a negative toX stands for the image's width. An
    // empty range gives 0, the same as a fully clear one.
    static int maxAlpha(const Image& image, int fromX = 0, int toX = -1) {
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < (toX < 0 ? image.width() : toX); ++x)
                alpha = std::max<int>(alpha, Image::alpha(image.pixel(x, y)));
        return alpha;
    }
};

TEST_F(QtTextRasterizerTest, DigitsHaveEqualWidths) {
    const double zero = rasterizer.typographicWidth({{"0", E::primary}});
    // Guards the comparisons below: with a font that gives no widths at all, every digit would be
    // equally wide at 0 and they would pass.
    EXPECT_GT(zero, 5);
    for (char digit = '1'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string(1, digit));
        EXPECT_DOUBLE_EQ(rasterizer.typographicWidth({{std::string(1, digit), E::primary}}), zero);
    }
    // A changing score keeps its width.
    EXPECT_DOUBLE_EQ(rasterizer.typographicWidth({{"111/1", E::primary}}),
                     rasterizer.typographicWidth({{"808/8", E::primary}}));
    // Sizes are in points: a larger font is proportionally wider.
    EXPECT_NEAR(rasterizer.typographicWidth({{"0", E::primary}}, TextFont{24, TextFont::Weight::medium}),
                2 * zero, 0.05);
}

TEST_F(QtTextRasterizerTest, WidthIsRoundedUpToWholeDevicePixels) {
    // Two runs of 6 and 5 characters, the space included; the tracking check at the end counts on
    // these 11.
    const TextLine line{{"Score ", E::secondary}, {"245/3", E::primary}};
    const double typographic = rasterizer.typographicWidth(line);
    for (double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const double width = rasterizer.width(line, scale);
        // The rounding is done in device pixels and then taken back to points: a typographic width
        // of 60.3 at scale 2 is 120.6 pixels, so 121 pixels, so 60.5 points.
        EXPECT_DOUBLE_EQ(width, std::ceil(typographic * scale) / scale);
        const RenderedText rendered = rasterizer.render(line, 22, scale);
        EXPECT_DOUBLE_EQ(rendered.size.width, width);
        EXPECT_DOUBLE_EQ(rendered.size.height, 22);
        ASSERT_TRUE(rendered.image && rendered.brightImage);
        // Dividing by the scale and multiplying again can land just below a whole number, at scale
        // 3 for one, and a plain cast would then lose a pixel; hence the rounding first.
        EXPECT_EQ(rendered.image->width(), static_cast<int>(std::round(width * scale)));
        EXPECT_EQ(rendered.image->height(), static_cast<int>(22 * scale));
        const auto [first, last] = inkColumns(*rendered.image);
        // Ink has to start within about the first point and reach about the last two: at scale 2
        // no later than column 2, and up to at least column width - 5. This catches text that is
        // shifted or clipped although the image has the right size.
        EXPECT_LE(first, static_cast<int>(scale));
        EXPECT_GE(last, rendered.image->width() - static_cast<int>(2 * scale) - 1);
    }
    // Tracking adds its amount after every character.
    const double tracked = rasterizer.typographicWidth(line, std::nullopt, 1.5);
    // 11 characters at 1.5 points make 16.5 more points. The last character counts too; were
    // tracking put only between characters, it would be 15.
    EXPECT_NEAR(tracked - typographic, 1.5 * 11, 0.05);
}

TEST_F(QtTextRasterizerTest, TheBrightImageIsLeftOutWhenNotAskedFor) {
    const TextLine line{{"IND 245/3 ", E::primary}, {"need 66 off 45 balls", E::secondary}};
    // One pass without a limit and one with a limit that cuts the line, so that leaving out the
    // bright image is checked on both ways through render.
    for (const std::optional<double> maxWidth : {std::optional<double>(), std::optional<double>(60)}) {
        // 0 in the trace stands for the pass without a limit.
        SCOPED_TRACE(maxWidth.value_or(0));
        const RenderedText both = rasterizer.render(line, 22, 2, {.maxWidth = maxWidth});
        const RenderedText normal = rasterizer.render(line, 22, 2, {.maxWidth = maxWidth, .bright = false});
        ASSERT_TRUE(both.image && both.brightImage && normal.image);
        EXPECT_EQ(normal.brightImage, nullptr);
        EXPECT_EQ(normal.size, both.size);
        EXPECT_TRUE(normal.image->samePixels(*both.image));
    }
}

TEST_F(QtTextRasterizerTest, EmptyLineGivesAZeroWidthAndOnePixelImages) {
    // The reported width stays 0 while the image is a pixel wide, so callers must lay out by size
    // and not by the image's width. The height is unaffected: 22 points at scale 2 are 44 pixels.
    const RenderedText rendered = rasterizer.render({}, 22, 2);
    EXPECT_EQ(rendered.size, (Size{0, 22}));
    ASSERT_TRUE(rendered.image && rendered.brightImage);
    EXPECT_EQ(rendered.image->width(), 1);
    EXPECT_EQ(rendered.image->height(), 44);
    // A run with empty text counts the same as no run at all.
    EXPECT_EQ(rasterizer.width({{"", E::primary}}, 2), 0);
}

TEST_F(QtTextRasterizerTest, TruncationEndsInAnEllipsisThatKeepsTheRunColours) {
    const TextLine line{
        {"IND 245/3 ", E::primary}, {"+1.25% ", E::positive}, {"need 66 off 45 balls", E::negative}};
    const double full = rasterizer.width(line, 2);

    // No limit, or a limit the line meets exactly: the whole line.
    EXPECT_DOUBLE_EQ(rasterizer.render(line, 22, 2).size.width, full);
    // The limit is held against the typographic width, not the rounded one. With 100.3 points the
    // full width at scale 2 is 100.5, a little over the limit, and the line must still come out
    // whole.
    const double exact = rasterizer.typographicWidth(line);
    const RenderedText atLimit = rasterizer.render(line, 22, 2, {.maxWidth = exact});
    EXPECT_DOUBLE_EQ(atLimit.size.width, full);

    // One point less: cut, never wider than the limit.
    const RenderedText cut = rasterizer.render(line, 22, 2, {.maxWidth = exact - 1, .opaque = false});
    // The cut line's width is rounded up to device pixels as well, so the bound is the limit
    // rounded up the same way.
    EXPECT_LE(cut.size.width, std::ceil((exact - 1) * 2) / 2);
    // Keeps the cut from taking too much: being one point short may cost the ellipsis and the
    // characters it displaces, but not 20 points or more.
    EXPECT_GT(cut.size.width, exact - 20);

    // Limited to the start of the red run, the cut keeps white and green runs and
    // the ellipsis is grey, not red.
    const double upToRed = rasterizer.typographicWidth({line[0], line[1], {"ne", E::negative}});
    const RenderedText short_ = rasterizer.render(line, 22, 2, {.maxWidth = upToRed + 12, .opaque = false});
    const Image& image = *short_.image;
    const double ellipsisWidth = rasterizer.typographicWidth({{"\u2026", E::primary}});
    // The ellipsis ends the line, so its first column is the line's width less its own, times the
    // scale of 2. The cast rounds down, and the second loop starts a column later to keep clear of
    // the red letters.
    const int ellipsisStart = static_cast<int>((short_.size.width - ellipsisWidth) * 2);
    bool sawGreen = false;
    bool sawRed = false;
    bool ellipsisColoured = false;
    bool ellipsisInk = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = image.pixel(x, y);
            // Skips the soft edges of glyphs, whose premultiplied components are too dark to tell
            // one colour from another.
            if (Image::alpha(p) < 200)
                continue;
            const int r = Image::red(p), g = Image::green(p);
            if (x < ellipsisStart) {
                // White is high in both red and green, so it meets neither test: green needs a low
                // red part and red a low green part.
                sawGreen = sawGreen || (g > 150 && r < 120);
                sawRed = sawRed || (r > 200 && g < 120);
            }
        }
    for (int y = 0; y < image.height(); ++y)
        for (int x = ellipsisStart + 1; x < image.width(); ++x) {
            const uint32_t p = image.pixel(x, y);
            // Clear pixels are not ink. Without this check ellipsisInk would be true even if no
            // ellipsis had been drawn.
            if (Image::alpha(p) == 0)
                continue;
            ellipsisInk = true;
            // Premultiplied grey: the three components equal.
            ellipsisColoured =
                ellipsisColoured || Image::red(p) != Image::green(p) || Image::green(p) != Image::blue(p);
        }
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(sawRed);
    // Without ink in that region the check for colour below it would pass on nothing.
    EXPECT_TRUE(ellipsisInk);
    EXPECT_FALSE(ellipsisColoured);
    // 0.6 of 255 is 153; one more is allowed for rounding.
    EXPECT_LE(maxAlpha(image, ellipsisStart + 1), 154); // white at 0.6
    // The bright image is cut at the same place.
    EXPECT_EQ(short_.brightImage->width(), image.width());

    // A limit narrower than the ellipsis cannot be met: the whole line is drawn.
    EXPECT_DOUBLE_EQ(rasterizer.render(line, 22, 2, {.maxWidth = 2.0}).size.width, full);
}

TEST_F(QtTextRasterizerTest, BrightImageBrightensOnlySecondaryRuns) {
    // `same` tells whether the bright image must equal the normal one, which is so when no run is
    // drawn faded.
    struct Row {
        const char* name;
        TextLine line;
        std::optional<Color> color;
        bool same;
    };
    // The third row shows that a colour given for the whole line replaces the secondary grey, so
    // nothing is left to brighten; the fourth has the same text without that colour and must
    // differ.
    const Row rows[] = {
        {"primary only", {{"LIVE 1-0", E::primary}}, std::nullopt, true},
        {"positive and negative", {{"+2.1%", E::positive}, {" -0.4%", E::negative}}, std::nullopt, true},
        {"a colour for all", {{"Final", E::secondary}}, Color{1, 0.624, 0.039, 1}, true},
        {"secondary", {{"Final", E::secondary}}, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RenderedText r = rasterizer.render(row.line, 22, 2, {.color = row.color, .opaque = false});
        // Compares pixel by pixel, whereas the next check compares the pointers: equal images have
        // to be one shared object, not two copies.
        EXPECT_EQ(r.image->samePixels(*r.brightImage), row.same);
        // The same pixels are drawn once.
        EXPECT_EQ(r.image == r.brightImage, row.same);
    }
    const RenderedText secondary = rasterizer.render({{"Final", E::secondary}}, 22, 2, {.opaque = false});
    EXPECT_LE(maxAlpha(*secondary.image), 154);
    // 255 is reached where a pixel is fully covered, so the bright image draws the secondary run
    // at full strength.
    EXPECT_EQ(maxAlpha(*secondary.brightImage), 255);
}

TEST_F(QtTextRasterizerTest, BackgroundIsBlackWhenOpaqueAndClearOtherwise) {
    const TextLine line{{"H", E::primary}};
    const RenderedText opaque = rasterizer.render(line, 22, 2);
    EXPECT_TRUE(opaque.image->isOpaque());
    // Alpha is in the top byte: opaque black, as against the clear image's pixel further down,
    // where all four components are 0.
    EXPECT_EQ(opaque.image->pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(maxAlpha(*opaque.image), 255);
    const RenderedText clear = rasterizer.render(line, 22, 2, {.opaque = false});
    EXPECT_FALSE(clear.image->isOpaque());
    EXPECT_EQ(clear.image->pixel(0, 0), 0u);
}

TEST_F(QtTextRasterizerTest, CapHeightIsCentredOnThePixelGrid) {
    const double cap = rasterizer.capHeight();
    // About 8.75 points, which also shows that the default font size is 12.
    EXPECT_NEAR(cap, 12 * 1493.0 / 2048, 0.05); // DejaVu Sans' cap height
    for (const auto& [height, scale] : {std::pair{22.0, 2.0}, std::pair{21.0, 2.0}, std::pair{22.0, 1.0}}) {
        // Gives a distinct number for each case: 222, 212 and 221.
        SCOPED_TRACE(height * 10 + scale);
        // H has a flat top and stands on the baseline, so its first and last rows of ink mark the
        // cap height directly.
        const RenderedText r = rasterizer.render({{"HH", E::primary}}, height, scale);
        const Image& image = *r.image;
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Image::red(image.pixel(x, y)) > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The space below the text is half of what the capitals leave free, rounded to whole
        // pixels. For height 22 at scale 2, (22 - 8.75) * 0.5 * 2 = 13.25 becomes 13 pixels, or
        // 6.5 points, which puts the baseline at row 31 from the top. For height 21 it is 12
        // pixels and row 30.
        const double baselineFromBottom = std::round(scale * (height - cap) * 0.5) / scale;
        const double baselineRow = (height - baselineFromBottom) * scale;
        // `bottom` is the last row with ink, while the baseline is the edge under it, hence the 1
        // added.
        EXPECT_NEAR(bottom + 1, baselineRow, 1);
        EXPECT_NEAR(top, baselineRow - cap * scale, 1);
    }
}

} // namespace
} // namespace corvane
