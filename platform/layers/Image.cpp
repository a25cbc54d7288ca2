/*
 * Allocates and fills a bitmap's pixels, raising the fill to full alpha when the image is opaque.
 */
#include "platform/layers/Image.h"

#include <algorithm>

namespace corvane {

// The pixel count reads the clamped members, which are declared, hence initialised, before
// m_pixels.
Image::Image(int width, int height, bool opaque, uint32_t fill)
    : m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
    , m_opaque(opaque)
    , m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height),
               opaque ? (fill | 0xFF000000u) : fill) {}

} // namespace corvane
