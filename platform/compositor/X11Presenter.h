#pragma once

#include "platform/compositor/DisplayList.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWindow;
struct xcb_connection_t;

namespace corvane {

// Shows a compositor's frames in a top-level X window over Qt's own connection,
// without the toolkit's repaint machinery: it paints the damaged rectangles
// into small images and puts their pixels into the window, which costs no
// round trip to the X server. For a slide it moves the pixels that only shift
// on the server and puts only the rest (the column that enters, the edges that
// fade): the sliding area is kept in a pixmap of its size on the server, which
// is scrolled, patched and copied into the window, so what is moved never
// depends on which parts of the window are visible.
//
// Qt paints the window too (the first paint, exposures, frames too large to
// put): report each such paint with `windowPainted`, after which the pixmap is
// filled anew before it is scrolled again. All coordinates are device pixels of
// the window. Main thread only; the Qt application must outlive it.
class X11Presenter {
public:
    // Paints the frame's pixels of `area` (device pixels) with `painter`, whose
    // coordinates are the window's logical ones and whose clip is the area.
    using Painter = std::function<void(QPainter& painter, const QRect& area)>;

    // Frames that would put more pixels than this go through Qt, which shares
    // its images with the server instead of sending them.
    static constexpr int64_t maximumPutPixels = 262'144;

    // For `window` on the xcb platform when its pixels are 32 bits wide in the
    // server's byte order (depths 24 and 32); null otherwise or before the
    // native window exists.
    static std::unique_ptr<X11Presenter> make(QWindow& window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The X window it draws into.
    uint32_t window() const { return m_window; }

    // Shows a frame whose pixels changed in `damage`; with `scroll`, moves the
    // reusable pixels and paints only the rest. Paints through `paint` at
    // `devicePixelRatio`. Returns false, having sent nothing, when it would put
    // more than maximumPutPixels; the caller then paints through Qt.
    bool present(const QRegion& damage, const std::optional<DisplayList::Scroll>& scroll,
                 qreal devicePixelRatio, const Painter& paint);

    // Qt painted `area` of the window: the pixmap of the sliding area no longer
    // holds what the window shows there.
    void windowPainted(const QRegion& area);

    // Frames shown by moving pixels on the server, for tests and benchmarks.
    uint64_t scrollCount() const { return m_scrolls; }

private:
    X11Presenter(xcb_connection_t* connection, uint32_t window, uint8_t depth);
    // Puts the pixels of `rect` from the canvas at the same place of `drawable`
    // shifted by `offset`.
    void put(uint32_t drawable, const QRect& rect, QPoint offset);
    void dropPixmap();

    xcb_connection_t* m_connection;
    uint32_t m_window;
    uint8_t m_depth;
    uint32_t m_gc = 0;
    // Bytes of pixels one put request may carry.
    size_t m_maximumPutBytes = 0;
    // The sliding area's pixmap: where it lies in the window, and whether it
    // holds what the window shows there.
    uint32_t m_pixmap = 0;
    QRect m_mirror;
    bool m_mirrorValid = false;
    // What a frame paints, from `m_canvasOrigin` on, and the rows of one put.
    QImage m_canvas;
    std::unique_ptr<QPainter> m_painter; // on m_canvas, kept from frame to frame
    QPoint m_canvasOrigin;
    std::vector<uint32_t> m_pixels;
    uint64_t m_scrolls = 0;
};

} // namespace corvane
