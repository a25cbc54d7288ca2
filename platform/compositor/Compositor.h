#pragma once

#include "platform/compositor/DisplayList.h"
#include "platform/compositor/X11Presenter.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerTreeObserver.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace corvane {

// Paints a layer tree into a widget with QPainter.
//
// The root layer covers the widget with y up from its bottom edge. Changes to
// the tree schedule one frame (QWindow::requestUpdate); a frame reports the
// animations that have ended, flattens the tree for the current media time,
// compares it with the previous frame and repaints only the rectangles that
// differ. A top-level widget on an X server gets its frames straight from an
// X11Presenter, past Qt's repaint machinery: where content only slid by whole
// pixels the server moves the pixels and only what enters is painted. Other
// widgets, and frames too large to send, repaint through the widget; so do
// exposures, which then also repaint what the presenter drew.
//
// While an animation runs in a visible part of the tree the compositor runs
// the next frame when it is due: at the screen's refresh rate, or, while only
// steady slides run, once per device pixel of movement (a row scrolling at 40
// pixels per second needs 40 frames, each moving it by exactly one pixel).
// Otherwise it sleeps, no timer armed, until the next change or until the next
// animation is due to begin. Per frame it only blits images that already
// exist: text arrives as images, and shape and gradient layers are rasterised
// once and reused while they only move. Subtrees wholly outside a clipping
// layer are not visited, nor, until they could have reached it, sublayers
// sliding towards it.
//
// How layers look: a layer's opacity multiplies down to its sublayers (a
// subtree is not flattened first, so overlapping sublayers of a translucent
// layer show through each other); masking to bounds clips to the bounds'
// rectangle (the corner radius rounds the background only); contents are drawn
// upright also in flipped geometry, and images are placed on whole device
// pixels when drawn at their natural size.
//
// While any compositor lives it also keeps the animation timeline's reports
// flowing (a timer at the next due time), so completions run for layers that
// are not on screen. Main thread only; the widget must outlive the compositor.
class Compositor : public QObject, private LayerTreeObserver {
    Q_OBJECT
public:
    Compositor(LayerPtr root, QWidget* target);
    ~Compositor() override;

    const LayerPtr& root() const { return m_root; }
    // Called with the media time of every frame (and of the catch-up before a
    // paint that comes first), once the tree has been flattened for it and before
    // its damage is painted; a window whose shape follows a layer reads the
    // layer's presented values here.
    std::function<void(double mediaTime)> onFrame;
    // The colour the damaged area is cleared to before painting (transparent by default).
    void setClearColor(const QColor& color) { m_clearColor = color; }

    // Paints the current state of the tree into the parts of `region`; called
    // from the widget's paint event.
    void paint(QPainter& painter, const QRegion& region);

    struct Frame {
        QRegion damage;
        // Where the screen may move the previous frame's pixels instead.
        std::optional<DisplayList::Scroll> scroll;
        bool animating = false;
        // Frames per second the animations need (see DisplayList::frameRate).
        double frameRate = 0;
        // When to look again although nothing changes: the next animation start.
        std::optional<double> wakeAt;
    };
    // Flattens the tree at `mediaTime` and returns what changed since the last
    // frame; the widget is not told. The frame loop and tests use it.
    Frame prepareFrame(double mediaTime);

    // Holds the frames while nobody can see the window (a locked session, a
    // window covering it): changes to the tree wait, no timer is armed and
    // nothing is painted but what the window system asks for (an exposure).
    // Released, one frame brings the window up to date. Not held at first.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // Whether a frame has been asked for and not yet run.
    bool isFrameRequested() const { return m_frameRequested; }
    // Runs a frame now: reports ended animations, flattens, asks for the repaint
    // of the damage and arranges the next frame.
    void runFrame();

    // Counters for benchmarks and tests: frames run, paints made and the region
    // of the last paint.
    uint64_t frameCount() const { return m_frames; }
    uint64_t paintCount() const { return m_paints; }
    // Frames shown by moving the previous frame's pixels on the X server.
    uint64_t scrollCount() const { return m_presenter ? m_presenter->scrollCount() : 0; }
    // Whether any of its timers is armed: nothing is due while nothing moves.
    bool isTimerArmed() const {
        return m_wakeTimer.isActive() || m_paceTimer.isActive() || m_fallbackTimer.isActive();
    }
    const QRegion& lastPaintedRegion() const { return m_lastPainted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layerTreeDidChange() override;
    void requestFrame();
    void askForFrame();
    double displayInterval() const;
    void schedule(const Frame& frame, double now);
    QSizeF targetSize() const;
    void watchWindow();
    X11Presenter* presenter();
    void show(const Frame& frame);

    LayerPtr m_root;
    QPointer<QWidget> m_target;
    QPointer<QWindow> m_window;
    QColor m_clearColor = Qt::transparent;
    PaintCache m_cache;
    DisplayList m_list;
    bool m_hasList = false;
    bool m_treeChanged = true;
    bool m_frameRequested = false;
    bool m_inFrame = false;
    bool m_held = false;
    QTimer m_wakeTimer;
    QTimer m_paceTimer;
    QTimer m_fallbackTimer;
    QElapsedTimer m_sinceFrame;
    // Seconds between frames while something moves; 0 when nothing does.
    double m_frameInterval = 0;
    std::optional<double> m_plannedFrameTime;
    uint64_t m_frames = 0;
    uint64_t m_paints = 0;
    QRegion m_lastPainted;
    std::unique_ptr<X11Presenter> m_presenter;
    // The native window a presenter was last made for (or found unfit).
    std::optional<WId> m_presenterWindow;
    // Frames went to the window past Qt since it last painted the widget.
    bool m_presentedPastQt = false;
};

} // namespace corvane
