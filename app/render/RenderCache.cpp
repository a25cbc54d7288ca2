/*
 * Keeps drawn texts and measured widths in two maps under the same kind of key, the segments with
 * an optional width limit. Both render and width mark the key they are asked for in m_used, and
 * sweep erases unmarked keys from both maps, so a caller should sweep after asking for what it
 * still needs.
 */
#include "app/render/RenderCache.h"

#include "engine/base/HashCombine.h"
#include "platform/text/TextRasterizer.h"

namespace corvane {

RenderCache::RenderCache(double scale, double height, Rasterize rasterize, Measure measure)
    : m_scale(scale)
    , m_height(height)
    , m_rasterize(std::move(rasterize))
    , m_measure(std::move(measure)) {
    // The fallback draws the whole line and keeps only its width; the image is not stored.
    if (!m_measure)
        m_measure = [this](const TextLine& segments, double s) {
            return m_rasterize(segments, m_height, s, std::nullopt).size.width;
        };
}

RenderCache::RenderCache(double scale, double height, const TextRasterizer& rasterizer)
    : RenderCache(
          scale, height,
          [&rasterizer](const TextLine& segments, double h, double s, std::optional<double> maxWidth) {
              return rasterizer.render(segments, h, s, {.maxWidth = maxWidth});
          },
          // The width a drawing of the whole line has, measured alone.
          [&rasterizer](const TextLine& segments, double s) { return rasterizer.width(segments, s); }) {}

size_t RenderCache::KeyHash::operator()(const Key& key) const {
    size_t seed = 0;
    hashCombineValue(seed, key.maxWidth);
    hashCombineValue(seed, key.segments);
    return seed;
}

RenderedText RenderCache::render(const TextLine& segments, std::optional<double> maxWidth) {
    Key key{segments, maxWidth};
    m_used.insert(key);
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    RenderedText rendered = m_rasterize(segments, m_height, m_scale, maxWidth);
    // Must precede the move of key below. It matters for unlimited drawings only, as widths are
    // stored under a key without a limit.
    m_widths.erase(key); // the drawing tells its width from now on
    m_entries.emplace(std::move(key), rendered);
    return rendered;
}

double RenderCache::width(const TextLine& segments) {
    Key key{segments, std::nullopt};
    m_used.insert(key);
    // A drawing made with a width limit has another key and is not consulted, even if it was not
    // truncated.
    if (const auto drawn = m_entries.find(key); drawn != m_entries.end())
        return drawn->second.size.width;
    if (const auto measured = m_widths.find(key); measured != m_widths.end())
        return measured->second;
    const double width = m_measure(segments, m_scale);
    m_widths.emplace(std::move(key), width);
    return width;
}

void RenderCache::sweep() {
    // A text last asked for just before one sweep survives it and goes at the next.
    std::erase_if(m_entries, [&](const auto& entry) { return !m_used.contains(entry.first); });
    std::erase_if(m_widths, [&](const auto& entry) { return !m_used.contains(entry.first); });
    // clear() keeps the buckets, so marking the next round allocates little.
    m_used.clear();
}

} // namespace corvane
