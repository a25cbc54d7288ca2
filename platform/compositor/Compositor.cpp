#include "platform/compositor/Compositor.h"

#include "platform/compositor/TimelineDriver.h"
#include "platform/layers/AnimationTimeline.h"
#include "platform/layers/MediaClock.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace corvane {

namespace {

// The pace of frames when the widget has no window to ask (it is not shown).
constexpr int fallbackFrameMilliseconds = 16;
// Frames per second when the screen does not say.
constexpr double defaultRefreshRate = 60;
// The longest a timer is armed for; a later wake simply arms it again.
constexpr double longestWaitMilliseconds = 86'400'000;

int milliseconds(double seconds) {
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, longestWaitMilliseconds));
}

} // namespace

Compositor::Compositor(LayerPtr root, QWidget* target)
    : m_root(std::move(root))
    , m_target(target) {
    TimelineDriver::acquire();
    m_root->setTreeObserver(this);
    m_wakeTimer.setSingleShot(true);
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_wakeTimer, &QTimer::timeout, this, [this] { requestFrame(); });
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    // The time for the next frame has come: run it now rather than ask the
    // window again, which would wake the program twice per frame.
    connect(&m_paceTimer, &QTimer::timeout, this, [this] { runFrame(); });
    m_fallbackTimer.setSingleShot(true);
    m_fallbackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fallbackTimer, &QTimer::timeout, this, [this] { runFrame(); });
    if (m_target)
        m_target->installEventFilter(this);
}

Compositor::~Compositor() {
    m_root->setTreeObserver(nullptr);
    if (m_window)
        m_window->removeEventFilter(this);
    TimelineDriver::release();
}

QSizeF Compositor::targetSize() const {
    return m_target ? QSizeF(m_target->size()) : QSizeF();
}

double Compositor::displayInterval() const {
    const QScreen* screen = m_target ? m_target->screen() : nullptr;
    const double refreshRate =
        screen && screen->refreshRate() >= 1 ? screen->refreshRate() : defaultRefreshRate;
    return 1 / refreshRate;
}

void Compositor::layerTreeDidChange() {
    m_treeChanged = true;
    if (!m_inFrame)
        requestFrame();
}

void Compositor::setHeld(bool held) {
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        m_frameRequested = false;
        m_plannedFrameTime.reset();
        m_paceTimer.stop();
        m_fallbackTimer.stop();
        m_wakeTimer.stop();
    } else {
        // What changed meanwhile is the damage against the last frame shown.
        requestFrame();
    }
}

void Compositor::requestFrame() {
    if (m_frameRequested || !m_target || m_held)
        return;
    // A hidden widget shows nothing; showing it asks for a frame again.
    if (!m_target->isVisible())
        return;
    m_frameRequested = true;
    // No more frames than the screen shows, nor than the motion needs; where the
    // platform has no vsync (X11) an update request would come within a few
    // milliseconds.
    const double interval = std::max(m_frameInterval, displayInterval());
    const double elapsed =
        m_sinceFrame.isValid() ? static_cast<double>(m_sinceFrame.nsecsElapsed()) / 1e9 : interval;
    if (elapsed < interval)
        m_paceTimer.start(milliseconds(interval - elapsed));
    else
        askForFrame();
}

void Compositor::watchWindow() {
    QWindow* window = m_target ? m_target->window()->windowHandle() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void Compositor::askForFrame() {
    if (!m_target)
        return;
    watchWindow();
    if (m_window)
        m_window->requestUpdate();
    else
        m_fallbackTimer.start(fallbackFrameMilliseconds);
}

bool Compositor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::UpdateRequest && m_frameRequested) {
        // Our frame: flatten and repaint the damage; the window need not repaint
        // everything, as it would for its own update requests.
        runFrame();
        return true;
    }
    if (watched == m_window && event->type() == QEvent::Expose && m_presentedPastQt) {
        // Qt would show its own copy of the window's pixels, which the frames
        // sent past it have left behind: paint it anew instead.
        m_presentedPastQt = false;
        m_target->update();
    }
    if (watched == m_target && event->type() == QEvent::Show) {
        m_treeChanged = true;
        requestFrame();
    }
    return QObject::eventFilter(watched, event);
}

Compositor::Frame Compositor::prepareFrame(double mediaTime) {
    const qreal dpr = m_target ? m_target->devicePixelRatioF() : 1;
    DisplayList list = DisplayList::build(*m_root, mediaTime, targetSize(), dpr, m_cache);
    Frame frame;
    frame.damage = m_hasList ? list.damageSince(m_list, m_cache)
                             : QRegion(QRectF(QPointF(0, 0), targetSize()).toAlignedRect());
    if (m_hasList && !frame.damage.isEmpty()) {
        frame.scroll = list.scrollSince(m_list, m_cache);
        // Pixels outside the damage are already in place: nothing to move there.
        if (frame.scroll)
            frame.scroll->area &= list.devicePixelRegion(frame.damage);
    }
    frame.animating = list.isAnimating();
    frame.frameRate = list.frameRate();
    frame.wakeAt = list.nextStart();
    m_list = std::move(list);
    m_hasList = true;
    m_treeChanged = false;
    return frame;
}

void Compositor::runFrame() {
    m_frameRequested = false;
    m_fallbackTimer.stop();
    m_paceTimer.stop();
    m_sinceFrame.start();
    ++m_frames;
    double now = currentMediaTime();
    // A steady run of frames shows the times it was planned for, so a slide
    // moves by the same number of pixels each frame whatever the timer's jitter.
    if (m_plannedFrameTime && std::abs(now - *m_plannedFrameTime) < m_frameInterval / 2)
        now = *m_plannedFrameTime;
    m_plannedFrameTime.reset();
    m_inFrame = true;
    AnimationTimeline::shared().fireDue(now);
    const Frame frame = prepareFrame(now);
    m_inFrame = false;
    if (onFrame)
        onFrame(now);
    if (m_target && !frame.damage.isEmpty())
        show(frame);
    schedule(frame, now);
}

X11Presenter* Compositor::presenter() {
    if (!m_target || !m_target->isWindow() || !m_target->testAttribute(Qt::WA_WState_Created))
        return nullptr;
    watchWindow();
    if (!m_window || !m_window->handle())
        return nullptr;
    const WId id = m_window->winId();
    if (m_presenterWindow != id) {
        m_presenterWindow = id;
        m_presenter = X11Presenter::make(*m_window);
    }
    return m_presenter.get();
}

void Compositor::show(const Frame& frame) {
    if (X11Presenter* presenter = this->presenter()) {
        const bool shown =
            presenter->present(m_list.devicePixelRegion(frame.damage), frame.scroll,
                               m_list.devicePixelRatio(), [this](QPainter& painter, const QRect& area) {
                                   m_list.paint(painter, QRegion(m_list.logicalPixels(area)), m_clearColor);
                               });
        if (shown) {
            ++m_paints;
            m_lastPainted = frame.damage;
            m_presentedPastQt = true;
            return;
        }
    }
    m_target->repaint(frame.damage);
}

void Compositor::schedule(const Frame& frame, double now) {
    // An exposure painted while held arranges nothing: the release does.
    if (m_held)
        return;
    if (frame.animating) {
        m_frameInterval = std::max(displayInterval(), 1 / frame.frameRate);
        m_plannedFrameTime = now + m_frameInterval;
    } else {
        m_frameInterval = 0;
    }
    if (frame.animating || m_treeChanged) {
        m_wakeTimer.stop();
        requestFrame();
        return;
    }
    if (frame.wakeAt)
        m_wakeTimer.start(milliseconds(*frame.wakeAt - now));
    else
        m_wakeTimer.stop();
}

void Compositor::paint(QPainter& painter, const QRegion& region) {
    if (!m_hasList || m_treeChanged) {
        // A paint before the frame (the first show, a grab): catch up first.
        const double now = currentMediaTime();
        m_inFrame = true;
        const Frame frame = prepareFrame(now);
        m_inFrame = false;
        if (onFrame)
            onFrame(now);
        const QRegion outside = frame.damage - region;
        if (m_target && !outside.isEmpty())
            m_target->update(outside);
        schedule(frame, now);
    }
    ++m_paints;
    m_lastPainted = region;
    if (m_presenter)
        m_presenter->windowPainted(m_list.devicePixelRegion(region));
    painter.save();
    painter.setClipRegion(region, Qt::IntersectClip);
    m_list.paint(painter, region, m_clearColor);
    painter.restore();
}

} // namespace corvane
