#include "app/render/RenderCache.h"

#include "engine/base/HashCombine.h"
#include "platform/text/TextRasterizer.h"

namespace corvane {

RenderCache::RenderCache(double scale, double height, Rasterize rasterize)
    : m_scale(scale)
    , m_height(height)
    , m_rasterize(std::move(rasterize)) {
    if (!m_rasterize)
        m_rasterize = [](const TextLine& segments, double h, double s, std::optional<double> maxWidth) {
            return TextRasterizer::render(segments, h, s, {.maxWidth = maxWidth});
        };
}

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
    m_entries.emplace(std::move(key), rendered);
    return rendered;
}

void RenderCache::sweep() {
    std::erase_if(m_entries, [&](const auto& entry) { return !m_used.contains(entry.first); });
    // clear() keeps the buckets, so marking the next round allocates little.
    m_used.clear();
}

} // namespace corvane
