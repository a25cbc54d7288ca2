#pragma once

#include "engine/items/ItemText.h"
#include "platform/text/RenderedText.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace corvane {

class TextRasterizer;

// Text images of one renderer, made once per distinct text and width limit and
// reused for every occurrence of an item. Everything is rasterised at the
// cache's scale and line height; built over a rasteriser, with the standard
// font, the emphasis colours, an opaque background and no tracking, else as the
// given function draws. A new scale or height needs a new cache. A sweep drops
// what was not asked for since the previous sweep. Main thread only.
class RenderCache {
public:
    // Draws a line: segments, height and scale in, the rendered text out.
    using Rasterize = std::function<RenderedText(const TextLine& segments, double height, double scale,
                                                 std::optional<double> maxWidth)>;
    // The width the whole line would be drawn at `scale`, without drawing it.
    using Measure = std::function<double(const TextLine& segments, double scale)>;

    // Measures by drawing when no measure is given.
    RenderCache(double scale, double height, Rasterize rasterize, Measure measure = nullptr);
    // Draws with `rasterizer`'s render and the settings above; the rasterizer
    // must outlive the cache.
    RenderCache(double scale, double height, const TextRasterizer& rasterizer);

    double scale() const { return m_scale; }
    double height() const { return m_height; }

    // The text drawn with an optional width limit (truncated with "…" when
    // wider): from the cache when it holds the same segments and limit, else
    // rasterised now and kept. Marks the entry as used either way.
    RenderedText render(const TextLine& segments, std::optional<double> maxWidth);
    // The width of render(segments, none) without drawing: from its entry when
    // drawn (marking it as used), else measured and kept until a sweep finds
    // it unused. For lines that may never be shown.
    double width(const TextLine& segments);

    // Keeps only the entries used since the previous sweep and starts marking afresh.
    void sweep();

    // Lines drawn, and lines only measured.
    size_t entryCount() const { return m_entries.size(); }
    size_t widthCount() const { return m_widths.size(); }

private:
    struct Key {
        TextLine segments;
        std::optional<double> maxWidth;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    double m_scale;
    double m_height;
    Rasterize m_rasterize;
    Measure m_measure;
    std::unordered_map<Key, RenderedText, KeyHash> m_entries;
    std::unordered_set<Key, KeyHash> m_used;
    // Widths of whole lines measured without being drawn.
    std::unordered_map<Key, double, KeyHash> m_widths;
};

} // namespace corvane
