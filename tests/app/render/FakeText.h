#pragma once

#include "app/render/RenderCache.h"
#include "engine/items/TickerItem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace corvane::testing {

// Text for renderer tests without a font: a line is one point wide per byte of
// its segments, cut to the width limit when wider. Images are blank and sized
// to match, so layers show their true extent.
inline double fakeTextWidth(const TextLine& line) {
    double width = 0;
    for (const auto& segment : line)
        width += static_cast<double>(segment.text.size());
    return width;
}

inline RenderedText fakeRender(const TextLine& line, double height, double scale,
                               std::optional<double> maxWidth) {
    double width = fakeTextWidth(line);
    if (maxWidth && width > *maxWidth)
        width = std::max(0.0, std::floor(*maxWidth));
    const int pixelsWide = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::lround(height * scale)));
    return {std::make_shared<Image>(pixelsWide, pixelsHigh, true),
            std::make_shared<Image>(pixelsWide, pixelsHigh, true), Size{width, height}};
}

inline std::shared_ptr<RenderCache> fakeRenderCache(double scale = 2, double height = 22) {
    return std::make_shared<RenderCache>(scale, height, fakeRender);
}

// An item whose line is `width` points wide in fake text.
inline TickerItem fakeItem(const std::string& id, int width, std::optional<StatusDot> dot = std::nullopt,
                           std::string_view fill = "x") {
    TickerItem item;
    item.id = id;
    item.source = "demo";
    item.category = "sports";
    item.dot = dot;
    std::string text = id + ":";
    while (static_cast<int>(text.size()) < width)
        text += fill;
    text.resize(static_cast<size_t>(width));
    item.text.line = {{text, TextSegment::Emphasis::primary}};
    item.text.label = id;
    item.text.value = "v";
    return item;
}

} // namespace corvane::testing
