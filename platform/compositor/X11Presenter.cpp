/*
 * Puts a frame's changed pixels into an X11 window over xcb, moving what slid instead of painting
 * it again. make() yields a presenter only where the server's pixels match QImage's. present()
 * subtracts the reusable slide from the damage, shifts the slide inside a pixmap that mirrors the
 * slide's clip, paints the rest on one canvas, sends it with put(), and copies the pixmap's
 * changed part to the window. The mirror is usable only while m_mirrorValid holds; windowPainted()
 * clears that when the window was painted by other means.
 */
#include "platform/compositor/X11Presenter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

// Whether the server keeps pixels of `depth` as 32-bit words in this machine's
// byte order with red, green and blue where QImage keeps them.
bool storesPixelsAsQImage(xcb_connection_t* connection, uint8_t depth, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Least significant byte first is the order in which a little-endian machine holds QImage's
    // 32-bit words, so rows can be sent as they are.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool wordPixels = false;
    // Depth alone does not settle the layout: a server may pack depth 24 into 24 bits per pixel,
    // and such a format is turned down here.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            wordPixels = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    if (!wordPixels)
        return false;
    // The window has only a visual id; its colour masks are found by searching the visuals of
    // every screen and depth. An id found nowhere counts as unsuitable.
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto it = xcb_depth_visuals_iterator(depths.data); it.rem; xcb_visualtype_next(&it))
                if (it.data->visual_id == visual)
                    return it.data->red_mask == 0xff0000 && it.data->green_mask == 0xff00 &&
                           it.data->blue_mask == 0xff;
    return false;
}

// The rectangles of `region`, those that continue one another downwards (the
// same columns in consecutive bands) joined into one: a region keeps every
// band apart, each band would cost a request.
std::vector<QRect> joinedRects(const QRegion& region) {
    std::vector<QRect> rects;
    for (const QRect& rect : region) {
        // A region lists its bands from top to bottom, so the piece a rectangle continues is
        // already in the list. Columns 0 to 99 in rows 0 to 9 and again in rows 10 to 29 become
        // one rectangle of rows 0 to 29.
        const auto above = std::find_if(rects.begin(), rects.end(), [&](const QRect& r) {
            return r.left() == rect.left() && r.right() == rect.right() && r.bottom() + 1 == rect.top();
        });
        if (above != rects.end())
            above->setBottom(rect.bottom());
        else
            rects.push_back(rect);
    }
    return rects;
}

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::make(QWindow& window) {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // The handle is tested before winId() is called, because winId() would create a native window
    // for one that has none yet.
    if (!connection || !window.handle())
        return nullptr;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    // Either reply is null when its request failed, so both are tested before they are read;
    // freeing a null reply below does nothing.
    const bool usable = geometry && attributes && (geometry->depth == 24 || geometry->depth == 32) &&
                        storesPixelsAsQImage(connection, geometry->depth, attributes->visual);
    const uint8_t depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    std::free(attributes);
    if (!usable)
        return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(connection, id, depth));
}

X11Presenter::X11Presenter(xcb_connection_t* connection, uint32_t window, uint8_t depth)
    : m_connection(connection)
    , m_window(window)
    , m_depth(depth) {
    m_gc = xcb_generate_id(m_connection);
    // Copies come from the pixmap, which is always whole: no exposure events.
    const uint32_t values[] = {0};
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, values);
    // The server states its limit in units of four bytes. What remains after the request header is
    // rounded down to whole pixels: 65535 units are 262140 bytes, less a header of 24 leaves
    // 262116.
    const size_t requestBytes = size_t{xcb_get_maximum_request_length(m_connection)} * 4;
    m_maximumPutBytes = requestBytes > sizeof(xcb_put_image_request_t)
                            ? (requestBytes - sizeof(xcb_put_image_request_t)) & ~size_t{3}
                            : 0;
}

X11Presenter::~X11Presenter() {
    dropPixmap();
    xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
}

void X11Presenter::dropPixmap() {
    // Zero stands for no pixmap. The mirror's area and validity are reset with it, so a later
    // slide cannot take an old area for a filled one.
    if (m_pixmap)
        xcb_free_pixmap(m_connection, m_pixmap);
    m_pixmap = 0;
    m_mirror = QRect();
    m_mirrorValid = false;
}

void X11Presenter::windowPainted(const QRegion& area) {
    // The pixmap did not receive those pixels and no longer matches the window there. It is kept,
    // and the next slide fills it whole.
    if (area.intersects(m_mirror))
        m_mirrorValid = false;
}

bool X11Presenter::present(const QRegion& damage, const std::optional<DisplayList::Scroll>& scroll,
                           qreal devicePixelRatio, const Painter& paint) {
    // With a slide the pixmap is used; one that does not yet hold the area is
    // filled whole.
    const bool slides = scroll && !scroll->clip.isEmpty();
    // Reuse needs a pixmap that holds the previous frame for exactly this clip. If an 800 by 600
    // clip is all damaged and slides up by 10, the area can be its upper 590 rows, which leaves
    // 8000 of 480000 pixels to paint.
    const bool reuse = slides && m_mirrorValid && m_mirror == scroll->clip;
    QRegion painted = damage;
    if (reuse)
        painted -= scroll->area;
    else if (slides)
        painted += scroll->clip;
    int64_t pixels = 0;
    for (const QRect& rect : painted)
        pixels += int64_t{rect.width()} * rect.height();
    // The decision falls before any request is sent or member changed, so a false return leaves
    // window and pixmap as they were.
    if (pixels > maximumPutPixels || m_maximumPutBytes == 0)
        return false;

    if (slides && m_mirror != scroll->clip) {
        // A clip of the same size that merely stands elsewhere keeps the pixmap. Its old contents
        // belong to another place, hence the mirror is marked invalid; painted already includes
        // the whole clip in this case.
        if (!m_pixmap || m_mirror.size() != scroll->clip.size()) {
            dropPixmap();
            m_pixmap = xcb_generate_id(m_connection);
            xcb_create_pixmap(m_connection, m_depth, m_pixmap, m_window,
                              static_cast<uint16_t>(scroll->clip.width()),
                              static_cast<uint16_t>(scroll->clip.height()));
        }
        m_mirror = scroll->clip;
        m_mirrorValid = false;
    }
    // A valid mirror is also kept up to date in frames without a slide, so that the next slide
    // over the same clip can reuse it.
    const bool mirrored = slides || m_mirrorValid;
    const QPoint mirrorOffset = -m_mirror.topLeft();
    if (reuse) {
        ++m_scrolls;
        // Each rectangle's pixels come from delta back, which a copy made before
        // may not have overwritten: copy first where the content moves to. Along
        // one axis that order holds for any rectangles that do not overlap; for
        // a move both ways only for those of one band, kept apart.
        const QPoint d = scroll->delta;
        std::vector<QRect> targets = d.x() != 0 && d.y() != 0
                                         ? std::vector<QRect>(scroll->area.begin(), scroll->area.end())
                                         : joinedRects(scroll->area);
        // With delta (0, -10), a target of rows 0 to 19 reads rows 10 to 29. Were a target
        // starting at row 20 in the same columns copied first, it would overwrite rows 20 to 29
        // before they were read, so upward moves go from top to bottom.
        std::sort(targets.begin(), targets.end(), [d](const QRect& a, const QRect& b) {
            if (d.y() != 0 && a.y() != b.y())
                return d.y() < 0 ? a.y() < b.y() : a.y() > b.y();
            return d.x() < 0 ? a.x() < b.x() : a.x() > b.x();
        });
        for (const QRect& target : targets) {
            // The source is in pixmap coordinates: for a target at (100, 90), delta (0, -10) and a
            // mirror at (100, 50), it is (0, 50), and the copy lands at (0, 40).
            const QRect source = target.translated(-scroll->delta).translated(mirrorOffset);
            xcb_copy_area(m_connection, m_pixmap, m_pixmap, m_gc, static_cast<int16_t>(source.x()),
                          static_cast<int16_t>(source.y()),
                          static_cast<int16_t>(source.x() + scroll->delta.x()),
                          static_cast<int16_t>(source.y() + scroll->delta.y()),
                          static_cast<uint16_t>(target.width()), static_cast<uint16_t>(target.height()));
        }
    }
    // Everything to put is painted first, on one canvas with one painter.
    const std::vector<QRect> rects = joinedRects(painted);
    const QRect bounds = painted.boundingRect();
    if (!bounds.isEmpty()) {
        const bool grows = m_canvas.width() < bounds.width() || m_canvas.height() < bounds.height();
        // The canvas only grows, each side by itself: 800 by 20 asked to hold 100 by 300 becomes
        // 800 by 300. The painter is ended first, since it must not outlive the image it paints
        // on, and a new scale needs a new painter too.
        if (grows || m_canvas.devicePixelRatio() != devicePixelRatio) {
            m_painter.reset();
            if (grows)
                m_canvas =
                    QImage(bounds.size().expandedTo(m_canvas.size()), QImage::Format_ARGB32_Premultiplied);
            m_canvas.setDevicePixelRatio(devicePixelRatio);
        }
        // The painter lives as long as its canvas: beginning one costs more than
        // painting the few columns of a frame.
        if (!m_painter)
            m_painter = std::make_unique<QPainter>(&m_canvas);
        QPainter& painter = *m_painter;
        m_canvasOrigin = bounds.topLeft();
        painter.resetTransform();
        // The painter works in logical units, so the origin is divided by the ratio: at ratio 2,
        // an origin of (200, 100) moves by (-100, -50) and lands on the canvas's first pixel.
        painter.translate(-QPointF(m_canvasOrigin) / devicePixelRatio);
        for (const QRect& rect : rects) {
            const QRectF logical(QPointF(rect.topLeft()) / devicePixelRatio,
                                 QSizeF(rect.size()) / devicePixelRatio);
            // The canvas still holds pixels of earlier frames, and put() sends the whole
            // rectangle, so paint has to cover all of it.
            painter.setClipRect(logical);
            paint(painter, rect);
        }
    }
    // One bounding rectangle serves for the final copy. It may take in unchanged pixels, which
    // does no harm because the pixmap holds the whole clip.
    QRect copy = reuse ? scroll->area.boundingRect() : QRect();
    for (const QRect& rect : rects) {
        if (!mirrored || !rect.intersects(m_mirror)) {
            put(m_window, rect, QPoint());
            continue;
        }
        // Only the part within the mirror goes through the pixmap; what sticks out is sent
        // straight to the window.
        const QRect inside = rect.intersected(m_mirror);
        put(m_pixmap, inside, mirrorOffset);
        copy |= inside;
        if (inside != rect)
            for (const QRect& outside : QRegion(rect) - m_mirror)
                put(m_window, outside, QPoint());
    }
    // By now the pixmap holds this frame's pixels for all of its area, moved, newly put or
    // unchanged, so it can serve the next slide.
    if (mirrored) {
        m_mirrorValid = true;
        if (!copy.isEmpty()) {
            const QRect source = copy.translated(mirrorOffset);
            xcb_copy_area(m_connection, m_pixmap, m_window, m_gc, static_cast<int16_t>(source.x()),
                          static_cast<int16_t>(source.y()), static_cast<int16_t>(copy.x()),
                          static_cast<int16_t>(copy.y()), static_cast<uint16_t>(copy.width()),
                          static_cast<uint16_t>(copy.height()));
        }
    }
    xcb_flush(m_connection);
    return true;
}

void X11Presenter::put(uint32_t drawable, const QRect& rect, QPoint offset) {
    if (rect.isEmpty())
        return;
    const auto width = static_cast<size_t>(rect.width());
    // A put carries whole rows without padding, as many as a request holds.
    m_pixels.resize(width * static_cast<size_t>(rect.height()));
    // The rectangle's place on the canvas, which begins at the painted area's corner. Canvas rows
    // may be wider than the rectangle, so each is copied separately to pack them.
    const QPoint corner = rect.topLeft() - m_canvasOrigin;
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(m_pixels.data() + static_cast<size_t>(y) * width,
                    reinterpret_cast<const uint32_t*>(m_canvas.constScanLine(corner.y() + y)) + corner.x(),
                    width * 4);
    // With room for 1,000,000 bytes and a width of 1000, a request takes 250 rows, so 600 rows go
    // out as 250, 250 and 100.
    const int rowsPerPut = static_cast<int>(std::max<size_t>(1, m_maximumPutBytes / (width * 4)));
    const QPoint target = rect.topLeft() + offset;
    for (int row = 0; row < rect.height(); row += rowsPerPut) {
        const int rows = std::min(rowsPerPut, rect.height() - row);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(target.x()),
                      static_cast<int16_t>(target.y() + row), 0, m_depth,
                      static_cast<uint32_t>(width * 4 * static_cast<size_t>(rows)),
                      reinterpret_cast<const uint8_t*>(m_pixels.data() + static_cast<size_t>(row) * width));
    }
}

} // namespace corvane
