#pragma once

#include "platform/layers/Layer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace corvane {

struct DisplayItem;

// What the compositor keeps between frames: rasterised shape and gradient
// layers, so that a layer that only moves is never drawn again; the extent of
// each subtree, so that a subtree wholly outside the visible area is skipped
// without visiting its layers; until when sliding sublayers stay outside their
// clip, so that they are not visited either; and which parts of images show one
// colour, for slides over and under them. Keyed by layer and checked against the
// layer's revisions; entries of layers not seen in a frame are dropped. Main
// thread only.
class PaintCache {
public:
    struct Raster {
        LayerState state; // the values the raster was made from
        uint64_t revision = 0;
        double scaleX = 0;
        double scaleY = 0;
        QImage image;
        QPointF offset; // device position of the raster's corner relative to the layer's origin
        uint64_t frame = 0;
    };
    struct Extent {
        uint64_t subtreeRevision = 0;
        // Where the subtree may draw, in the layer's coordinates; none while
        // something below the layer is animated.
        std::optional<Rect> bounds;
        uint64_t frame = 0;
    };

    // A sublayer known to lie outside its superlayer's clip from `since` until
    // `until` (media times), and what its animations need meanwhile.
    struct Outside {
        double since = 0;
        double until = -std::numeric_limits<double>::infinity();
        double frameRate = 0;
        std::optional<double> nextStart;
    };
    // Where a superlayer's sublayers are placed: its map to the window, their
    // clip, and its clock (local time = slope × media time + offset).
    struct Placement {
        AxisTransform toWindow;
        QRectF clip;
        double slope = 1;
        double offset = 0;
        bool operator==(const Placement&) const = default;
    };
    // What is known of the sublayers of `parent` placed so: whether they stack
    // by z position, and one entry each in the order they are visited.
    // Forgotten when anything below it changes or it is placed otherwise.
    struct Sublayers {
        uint64_t subtreeRevision = 0;
        Placement placement;
        bool stacked = false;
        std::vector<Outside> outside;
        uint64_t frame = 0;
    };
    Sublayers& sublayers(const Layer& parent, const Placement& placement);
    // Whether the sublayers of `layer` differ in z position.
    static bool isStacked(const Layer& layer);

    Raster& raster(const Layer* layer) { return m_rasters[layer]; }
    // The extent of the subtree under `layer` by its model values.
    std::optional<Rect> extent(const Layer& layer);

    // The device pixels of `area` over which `item`, an image drawn one image
    // pixel per device pixel, shows one colour in every pixel (if `opaque`,
    // one that is opaque or wholly clear): the run of columns of one colour
    // around the middle of the part it covers. Empty when there is none or for any other item.
    // Remembers its last answers.
    QRect uniformArea(const DisplayItem& item, const QRect& area, qreal devicePixelRatio, bool opaque);

    // Items in the last list built, to make room for as many in the next.
    size_t itemCount() const { return m_itemCount; }
    void setItemCount(size_t count) { m_itemCount = count; }

    void beginFrame() { ++m_frame; }
    uint64_t frame() const { return m_frame; }
    void dropUnused();
    size_t rasterCount() const { return m_rasters.size(); }

private:
    struct Uniform {
        // The image asked about; holding it keeps its key from being reused.
        ImagePtr contents;
        QImage raster;
        qint64 rasterKey = 0; // the raster's cache key, 0 for contents
        QPoint origin;
        QRect area;
        QRect uniform;
        uint32_t colour = 0;
    };

    std::unordered_map<const Layer*, Raster> m_rasters;
    std::unordered_map<const Layer*, Sublayers> m_sublayers;
    std::vector<Uniform> m_uniform;
    std::unordered_map<const Layer*, Extent> m_extents;
    uint64_t m_frame = 0;
    size_t m_itemCount = 0;
};

// One thing to paint, in the window's logical coordinates (y down).
struct DisplayItem {
    enum class Kind { fill, image, group };

    Kind kind = Kind::fill;
    const Layer* layer = nullptr;
    int part = 0; // tells apart the items of one layer
    QRectF target;
    std::optional<QRectF> clip;
    double opacity = 1;
    // fill
    QColor color;
    double cornerRadius = 0;
    // image: either an image of the layer kit or a cached raster
    ImagePtr contents;
    QImage raster;
    // group: a masked layer, painted offscreen and cut by its mask
    std::vector<DisplayItem> children;
    std::vector<DisplayItem> mask;

    // Where the item may change pixels, and a digest of how it looks: `look`
    // leaves out where it stands, `signature` does not.
    QRect damage;
    size_t look = 0;
    size_t signature = 0;
};

// A layer tree flattened for one media time: the items to paint in order,
// whether anything is moving, and when the next animation starts. Main thread.
class DisplayList {
public:
    // Flattens the tree under `root`, whose coordinates are the window's with y
    // up, for a window of `size` logical pixels at `devicePixelRatio`.
    static DisplayList build(const Layer& root, double mediaTime, QSizeF size, qreal devicePixelRatio,
                             PaintCache& cache);

    // The area whose pixels differ between `previous` and this list, less what
    // a still item hides under an opaque colour in both (a cover over a row
    // that slides beneath it). `cache` remembers which parts of images are of
    // one colour.
    QRegion damageSince(const DisplayList& previous, PaintCache& cache) const;

    // A frame in which content slid by whole device pixels: within `clip`, the
    // pixels of `area` are those of the previous frame at (p - delta), so the
    // screen may move them instead of painting them again. Device pixels.
    struct Scroll {
        QPoint delta;
        QRect clip;
        QRegion area;
        bool operator==(const Scroll&) const = default;
    };
    // The slide since `previous`: the items that moved all by one whole number
    // of device pixels, each within its clip, and where the screen may reuse the
    // previous frame's pixels for them: not where anything else changed, nor
    // under or over anything that does not show one colour there. Strips that
    // slid together in clips of their own (lanes beside each other) are one
    // slide, whose `clip` holds them all. None when nothing slid, when the lists
    // differ in size or scale, or when the stacking order changed. `cache`
    // remembers which parts of images are of one colour.
    std::optional<Scroll> scrollSince(const DisplayList& previous, PaintCache& cache) const;
    // Paints `region`: clears it to `clear`, then paints the items that meet
    // it; the painter clips to `region`. Neither what an opaque item covering
    // the whole region hides nor the clearing beneath it is painted.
    void paint(QPainter& painter, const QRegion& region, const QColor& clear) const;

    const std::vector<DisplayItem>& items() const { return m_items; }
    // Whether an animation in a visible part of the tree is in its active time.
    bool isAnimating() const { return m_frameRate > 0; }
    // The frames per second those animations need: as many as the device
    // pixels per second of the fastest steady slide, or infinity when any other
    // kind of animation runs (every frame the screen shows); 0 when none runs.
    double frameRate() const { return m_frameRate; }
    // The media time at which the next animation of a visible part begins.
    std::optional<double> nextStart() const { return m_nextStart; }
    qreal devicePixelRatio() const { return m_dpr; }

    // The device pixels an item of this list covers: `area` (logical) scaled and
    // rounded outwards.
    QRect devicePixels(const QRectF& area) const;
    // The same for each rectangle of a region.
    QRegion devicePixelRegion(const QRegion& area) const;
    // The logical pixels that cover device pixels `area`, rounded outwards.
    QRect logicalPixels(const QRect& area) const;

private:
    std::vector<DisplayItem> m_items;
    double m_frameRate = 0;
    std::optional<double> m_nextStart;
    QSizeF m_size;
    qreal m_dpr = 1;
};

} // namespace corvane
