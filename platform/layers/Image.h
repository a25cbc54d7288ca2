#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace corvane {

// A bitmap that a layer shows as its contents: 32-bit pixels 0xAARRGGBB in
// native byte order (little-endian: blue, green, red, alpha in memory), alpha
// premultiplied. An opaque image has no alpha channel: every alpha byte is 0xFF
// and the layers that show it may be drawn without blending.
//
// Images are immutable once shared (`ImagePtr`); they are made by the text
// rasteriser and read by the compositor. Any thread may read a shared image.
class Image {
public:
    // A width × height bitmap filled with `fill`. Sizes below 1 become 1.
    Image(int width, int height, bool opaque, uint32_t fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isOpaque() const { return m_opaque; }
    int bytesPerLine() const { return m_width * 4; }

    uint32_t pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const uint32_t* data() const { return m_pixels.data(); }
    // Writable pixels, for the one who makes the image before sharing it.
    uint32_t* mutableData() { return m_pixels.data(); }

    bool samePixels(const Image& other) const {
        return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
    }

    static uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
    }
    static uint8_t alpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
    static uint8_t red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
    static uint8_t green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
    static uint8_t blue(uint32_t p) { return static_cast<uint8_t>(p); }

private:
    int m_width;
    int m_height;
    bool m_opaque;
    std::vector<uint32_t> m_pixels;
};

using ImagePtr = std::shared_ptr<const Image>;

} // namespace corvane
