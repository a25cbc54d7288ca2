#include "app/window/WindowRegion.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

namespace {

// One run of covered pixels of a row: columns [begin, end).
using Span = std::pair<int, int>;

// The covered runs of the pixel row whose centres lie at `centreY` (device
// pixels, y up), for `columns` pixels.
std::vector<Span> rowSpans(const std::vector<std::vector<Point>>& polygons, double centreY, int columns) {
    // Where the edges cross the row, with the direction they cross it in.
    std::vector<std::pair<double, int>> crossings;
    for (const auto& polygon : polygons) {
        const size_t n = polygon.size();
        for (size_t i = 0; i < n; ++i) {
            const Point a = polygon[i];
            const Point b = polygon[(i + 1) % n];
            if ((a.y <= centreY) == (b.y <= centreY))
                continue;
            const double x = a.x + (centreY - a.y) * (b.x - a.x) / (b.y - a.y);
            crossings.emplace_back(x, b.y > a.y ? 1 : -1);
        }
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<Span> spans;
    int winding = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
        winding += crossings[i].second;
        if (winding == 0 || i + 1 >= crossings.size())
            continue;
        // Pixels whose centre (column + 0.5) lies between this crossing and the next.
        const int begin = std::max(0, static_cast<int>(std::ceil(crossings[i].first - 0.5)));
        const int end = std::min(columns, static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)));
        if (begin >= end)
            continue;
        if (!spans.empty() && spans.back().second >= begin)
            spans.back().second = std::max(spans.back().second, end);
        else
            spans.emplace_back(begin, end);
    }
    return spans;
}

} // namespace

std::vector<WindowRegion::PixelRect> WindowRegion::pixels(const Path& outline, Size size, double scale) {
    std::vector<PixelRect> result;
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0) || outline.isEmpty())
        return result;
    const int columns = static_cast<int>(std::lround(size.width * scale));
    const int rows = static_cast<int>(std::lround(size.height * scale));
    std::vector<std::vector<Point>> polygons = outline.polygons();
    for (auto& polygon : polygons)
        for (Point& p : polygon)
            p = p * scale;
    // Only the rows the outline reaches need a look.
    const Rect box = outline.boundingBox();
    const int firstRow = std::max(0, static_cast<int>(std::floor(rows - box.maxY() * scale)));
    const int lastRow = std::min(rows, static_cast<int>(std::ceil(rows - box.minY() * scale)) + 1);

    std::vector<Span> band;
    int bandTop = firstRow;
    auto closeBand = [&](int bandEnd) {
        for (const Span& span : band)
            result.push_back({span.first, bandTop, span.second - span.first, bandEnd - bandTop});
    };
    for (int row = firstRow; row < lastRow; ++row) {
        // Row 0 is the top one; its centre lies half a pixel below the top edge.
        std::vector<Span> spans = rowSpans(polygons, rows - row - 0.5, columns);
        if (spans == band)
            continue;
        closeBand(row);
        band = std::move(spans);
        bandTop = row;
    }
    closeBand(lastRow);
    return result;
}

long long WindowRegion::area(const std::vector<PixelRect>& rectangles) {
    long long total = 0;
    for (const PixelRect& rect : rectangles)
        total += static_cast<long long>(rect.width) * rect.height;
    return total;
}

} // namespace corvane
