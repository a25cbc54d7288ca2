/*
 * Gets every size by arithmetic on byte counts, with the font ignored, so results do not depend on
 * installed fonts. Each render is logged with its arguments before it is measured and cut.
 */
#include "tests/support/text/FakeTextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvane::testing {

RenderedText FakeTextRasterizer::renderLine(const TextLine& segments, double height, double scale,
                                            const RenderOptions& options) const {
    m_calls.push_back({segments, height, scale, options});
    // Ten bytes with tracking 0.5 measure 15 points; a limit of 12.7 cuts that to 12, and scale 2
    // makes the image 24 pixels wide.
    double width = measureLine(segments, TextFont::standard(), options.tracking);
    if (options.maxWidth && width > *options.maxWidth)
        width = std::max(0.0, std::floor(*options.maxWidth));
    // Empty text still gets an image one pixel wide, though the returned size is 0 wide.
    const auto image =
        std::make_shared<Image>(std::max(1, static_cast<int>(std::lround(width * scale))),
                                std::max(1, static_cast<int>(std::lround(height * scale))), options.opaque);
    return {image, options.bright ? image : nullptr, Size{width, height}};
}

double FakeTextRasterizer::measureLine(const TextLine& segments, const TextFont&, double tracking) const {
    double width = 0;
    for (const auto& segment : segments)
        width += static_cast<double>(segment.text.size()) * (1 + tracking);
    return width;
}

double FakeTextRasterizer::fontCapHeight(const TextFont&) const {
    return 8;
}

} // namespace corvane::testing
