#include "platform/compositor/RegionOfRects.h"

#include <algorithm>
#include <vector>

namespace corvane {

QRegion regionOfRects(std::span<const QRect> rects) {
    std::vector<QRect> byLeft;
    byLeft.reserve(rects.size());
    std::copy_if(rects.begin(), rects.end(), std::back_inserter(byLeft),
                 [](const QRect& r) { return !r.isEmpty(); });
    if (byLeft.size() <= 1)
        return byLeft.empty() ? QRegion() : QRegion(byLeft.front());
    std::sort(byLeft.begin(), byLeft.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    std::vector<int> edges;
    edges.reserve(byLeft.size() * 2);
    for (const QRect& rect : byLeft) {
        edges.push_back(rect.top());
        edges.push_back(rect.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // QRegion's own form: bands from top to bottom, each a row of rectangles of
    // its height from left to right that neither overlap nor touch; a band
    // follows on from the one above only if their rectangles differ.
    std::vector<QRect> out;
    out.reserve(byLeft.size() * 2);
    size_t above = 0;      // where the band above starts in `out`
    bool joinable = false; // whether there is one, ending where this band starts
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i];
        const int bottom = edges[i + 1] - 1;
        const size_t band = out.size();
        for (const QRect& rect : byLeft) {
            if (rect.top() > top || rect.bottom() < bottom)
                continue;
            if (out.size() > band && rect.left() <= out.back().right() + 1)
                out.back().setRight(std::max(out.back().right(), rect.right()));
            else
                out.emplace_back(QPoint(rect.left(), top), QPoint(rect.right(), bottom));
        }
        if (out.size() == band) {
            joinable = false;
            continue;
        }
        const auto sameColumns = [](const QRect& a, const QRect& b) {
            return a.left() == b.left() && a.right() == b.right();
        };
        const auto begin = out.begin();
        if (joinable && out.size() - band == band - above &&
            std::equal(begin + static_cast<ptrdiff_t>(band), out.end(), begin + static_cast<ptrdiff_t>(above),
                       sameColumns)) {
            out.resize(band);
            for (size_t j = above; j < band; ++j)
                out[j].setBottom(bottom);
        } else {
            above = band;
            joinable = true;
        }
    }
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

} // namespace corvane
