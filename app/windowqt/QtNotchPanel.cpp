#include "app/windowqt/QtNotchPanel.h"

#include "app/window/DesktopCoordinates.h"
#include "app/window/NotchView.h"
#include "platform/compositor/Compositor.h"
#include "platform/layers/MediaClock.h"
#include "platform/qt/QtConversion.h"
#include "platform/x11/X11KeepAbove.h"
#include "platform/x11/X11PointerWatch.h"
#include "platform/x11/X11WindowShape.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

// Wheels report a notch as 120 eighths of a degree; the view counts lines.
constexpr double eighthsPerLine = 120;

// Screen space against the desktop's coordinates: the first screen Qt lists is
// the primary one, as for the screens' measurements.
DesktopCoordinates desktopCoordinates() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return DesktopCoordinates(screens.isEmpty() ? Rect() : fromQRect(screens.front()->geometry()));
}

// A point in the X server's pixels in Qt's global coordinates: a screen keeps
// its origin, and the distances from it are divided by its scale.
QPointF fromNativePixels(QPoint native) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal scale = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        const QRect pixels(logical.topLeft(), QSize(static_cast<int>(std::lround(logical.width() * scale)),
                                                    static_cast<int>(std::lround(logical.height() * scale))));
        if (pixels.contains(native))
            return QPointF(logical.topLeft()) + QPointF(native - logical.topLeft()) / scale;
    }
    return native;
}

xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The number of the X screen whose root window is `window`'s root.
int screenNumber(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return 0;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number)
        if (it.data->root == root)
            return number;
    return 0;
}

} // namespace

// The Qt window itself: paints the view's layers and hands it its events.
class QtNotchPanel::Window final : public QWidget {
public:
    Window() {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("Lumaro"));
    }

    void host(NotchView& view) {
        m_view = &view;
        m_compositor = std::make_unique<Compositor>(view.layer(), this);
        m_compositor->setHeld(m_isDrawingHeld);
        m_compositor->onFrame = [this](double mediaTime) {
            followOutline(mediaTime);
        };
        view.layout({static_cast<double>(width()), static_cast<double>(height())});
    }

    // Shapes the X window after the outline shown at `mediaTime`, when that
    // outline, the window's size or its scale changed since the last time.
    void followOutline(double mediaTime) {
        xcb_connection_t* connection = x11Connection();
        if (!m_view || !connection || !m_hasShapes)
            return;
        // Still, the outline is the layer's own path: no presented state to make
        // every frame.
        const ShapeLayer& shape = *m_view->shapeLayer();
        std::optional<Path> presented;
        if (shape.hasAnimations())
            presented = shape.presentation(mediaTime).path;
        const Path& outline = presented ? *presented : shape.path();
        const Size size{static_cast<double>(width()), static_cast<double>(height())};
        const double scale = devicePixelRatioF();
        if (m_region && outline == m_shapedOutline && size == m_shapedSize && scale == m_shapedScale &&
            m_ignoresMouseEvents == m_shapedIgnoring)
            return;
        std::vector<WindowRegion::PixelRect> region = WindowRegion::pixels(outline, size, scale);
        std::vector<X11WindowShape::Rectangle> rectangles;
        rectangles.reserve(region.size());
        for (const WindowRegion::PixelRect& rect : region)
            rectangles.push_back({rect.x, rect.y, rect.width, rect.height});
        const auto window = static_cast<xcb_window_t>(winId());
        // The visible region first: once the input region is the new one, so is
        // what shows.
        if (X11WindowShape::hasCompositingManager(connection, m_screenNumber))
            X11WindowShape::reset(connection, window, X11WindowShape::Kind::bounding);
        else
            X11WindowShape::set(connection, window, X11WindowShape::Kind::bounding, rectangles);
        // Ignoring mouse events, no part of the window takes a click.
        X11WindowShape::set(connection, window, X11WindowShape::Kind::input,
                            m_ignoresMouseEvents ? std::vector<X11WindowShape::Rectangle>() : rectangles);
        m_region = std::move(region);
        m_shapedOutline = outline;
        m_shapedSize = size;
        m_shapedScale = scale;
        m_shapedIgnoring = m_ignoresMouseEvents;
    }

    void setIgnoresMouseEvents(bool ignores) {
        if (ignores == m_ignoresMouseEvents)
            return;
        m_ignoresMouseEvents = ignores;
        if (m_isPrepared)
            followOutline(currentMediaTime());
    }
    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }

    // Makes the X window, so that it can be shaped before it is first shown.
    void prepareNativeWindow() {
        xcb_connection_t* connection = x11Connection();
        if (!connection || m_isPrepared)
            return;
        m_isPrepared = true;
        const auto window = static_cast<xcb_window_t>(winId());
        m_hasShapes = X11WindowShape::isAvailable(connection);
        m_screenNumber = screenNumber(connection, window);
        m_keepAbove = X11KeepAbove::connect();
        if (m_keepAbove) {
            m_keepAboveNotifier =
                std::make_unique<QSocketNotifier>(m_keepAbove->fileDescriptor(), QSocketNotifier::Read);
            QObject::connect(m_keepAboveNotifier.get(), &QSocketNotifier::activated, this,
                             [this] { followStacking([this] { m_keepAbove->handleEvents(); }); });
        }
    }

    // Puts the window above every managed window, yet below the windows that
    // bypass the window manager (pop-up menus, screen lockers) and keeps it
    // there while it is shown; without a keeper, above everything.
    void placeOnTop() {
        if (!m_keepAbove) {
            raise();
            return;
        }
        // The keeper looks at the stacking over a connection of its own: what
        // was asked of the server over the toolkit's must have happened first.
        xcb_connection_t* connection = x11Connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        followStacking([this] { m_keepAbove->keep(static_cast<uint32_t>(winId())); });
    }

    // Keeps the window on top no more.
    void stopKeepingAbove() {
        if (m_keepAbove)
            followStacking([this] { m_keepAbove->keep(0); });
    }

    // Whether windows above it (a screen locker's) hide all of the window.
    bool isCovered() const { return m_keepAbove && m_keepAbove->isCovered(); }

    std::optional<uint32_t> nativeWindow() const {
        if (!x11Connection() || !testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        return static_cast<uint32_t>(effectiveWinId());
    }

    const std::optional<std::vector<WindowRegion::PixelRect>>& region() const { return m_region; }

    // Called on a later turn of the main loop after each exposure event of the
    // Qt window, once the window exists.
    std::function<void()> onExposure;

    // Makes the Qt window (not yet shown) and hears its exposure events.
    void watchExposure() {
        if (m_isWatchingExposure)
            return;
        winId();
        if (QWindow* window = windowHandle()) {
            window->installEventFilter(this);
            m_isWatchingExposure = true;
        }
    }

    void holdDrawing(bool held) {
        m_isDrawingHeld = held;
        if (m_compositor)
            m_compositor->setHeld(held);
    }

    bool isExposed() const {
        const QWindow* window = windowHandle();
        return window && window->isExposed() && !isCovered();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == windowHandle())
            exposureMayHaveChanged();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (!m_compositor)
            return;
        QPainter painter(this);
        m_compositor->paint(painter, event->region());
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (m_view)
            m_view->layout({static_cast<double>(width()), static_cast<double>(height())});
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Qt has raised the window over everything, a screen locker or a menu
        // that is up included, and maps it once this returns: put it in its
        // place first, so that it never shows over them.
        placeOnTop();
        scaleChanged();
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ScreenChangeInternal)
            scaleChanged();
        return QWidget::event(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_view)
            m_view->mouseMoved();
        event->accept();
    }

    void leaveEvent(QEvent* event) override {
        QWidget::leaveEvent(event);
        if (m_view)
            m_view->mouseExited();
    }

    void mousePressEvent(QMouseEvent* event) override {
        const Point point = viewPoint(event->position());
        if (!m_view || !m_view->hitTest(point)) {
            event->ignore();
            return;
        }
        event->accept();
        if (event->button() == Qt::RightButton) {
            const QPointF global = event->globalPosition();
            m_view->rightMouseDown({point, desktopCoordinates().screenSpace(Point{global.x(), global.y()})});
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_view && event->button() == Qt::LeftButton)
            m_view->mouseUp(viewPoint(event->position()));
    }

    void wheelEvent(QWheelEvent* event) override {
        if (!m_view || !m_view->hitTest(viewPoint(event->position()))) {
            event->ignore();
            return;
        }
        event->accept();
        // Trackpads report points, wheels notches.
        const bool precise = !event->pixelDelta().isNull();
        const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / eighthsPerLine;
        m_view->scrollWheel(delta, precise);
    }

private:
    // Exposure changes arrive inside the window system's event handling (or
    // inside a call that shows or hides the window); what they set off runs
    // after it.
    void exposureMayHaveChanged() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onExposure)
                    onExposure();
            },
            Qt::QueuedConnection);
    }

    // Runs `change` to the keeper's stacking and tells the observers when that
    // covered or uncovered the window.
    template <class Change>
    void followStacking(const Change& change) {
        const bool wasCovered = m_keepAbove->isCovered();
        change();
        if (m_keepAbove->isCovered() != wasCovered)
            exposureMayHaveChanged();
    }

    // Qt's window point in the view's coordinates, y up from the bottom edge.
    Point viewPoint(const QPointF& point) const { return {point.x(), height() - point.y()}; }

    void scaleChanged() {
        if (m_view)
            m_view->backingPropertiesChanged(devicePixelRatioF());
    }

    NotchView* m_view = nullptr;
    std::unique_ptr<Compositor> m_compositor;
    bool m_isDrawingHeld = false;
    bool m_isPrepared = false;
    bool m_isWatchingExposure = false;
    bool m_hasShapes = false;
    int m_screenNumber = 0;
    std::unique_ptr<X11KeepAbove> m_keepAbove;
    std::unique_ptr<QSocketNotifier> m_keepAboveNotifier;
    std::optional<std::vector<WindowRegion::PixelRect>> m_region;
    Path m_shapedOutline;
    Size m_shapedSize;
    double m_shapedScale = 0;
    bool m_ignoresMouseEvents = true;
    bool m_shapedIgnoring = true;
};

QtNotchPanel::QtNotchPanel()
    : m_window(std::make_unique<Window>()) {
    m_window->onExposure = [this] {
        m_exposure.notify();
    };
}

QtNotchPanel::~QtNotchPanel() = default;

void QtNotchPanel::setContentView(NotchView& view) {
    m_window->host(view);
}

void QtNotchPanel::setFrame(const Rect& frame) {
    m_frame = frame;
    const Rect desktop = desktopCoordinates().desktop(frame);
    m_window->setGeometry(
        static_cast<int>(std::lround(desktop.minX())), static_cast<int>(std::lround(desktop.minY())),
        static_cast<int>(std::lround(desktop.width())), static_cast<int>(std::lround(desktop.height())));
}

void QtNotchPanel::orderFrontRegardless() {
    // Shaped before it is mapped, so the window never shows beyond the outline.
    m_window->prepareNativeWindow();
    m_window->watchExposure();
    m_window->followOutline(currentMediaTime());
    // Shown, it is put in its place by its show event.
    if (m_window->isVisible())
        m_window->placeOnTop();
    else
        m_window->show();
}

void QtNotchPanel::orderOut() {
    m_window->stopKeepingAbove();
    m_window->hide();
}

bool QtNotchPanel::isVisible() const {
    return m_window->isVisible();
}

bool QtNotchPanel::isExposed() const {
    return m_window->isExposed();
}

void QtNotchPanel::setDrawingHeld(bool held) {
    m_window->holdDrawing(held);
}

Subscription QtNotchPanel::observeExposure(std::function<void()> onChange) {
    return m_exposure.add(std::move(onChange));
}

bool QtNotchPanel::isHearingPointer() const {
    return m_pointerNotifier && m_pointerNotifier->isEnabled();
}

X11PointerWatch::Heard QtNotchPanel::takePointerEvents() const {
    const X11PointerWatch::Heard heard = m_pointerWatch->handleEvents();
    if (heard.buttons)
        m_knownButtons.reset();
    return heard;
}

void QtNotchPanel::tellMouseEventsLater() const {
    QMetaObject::invokeMethod(
        m_pointerNotifier.get(), [this] { const_cast<QtNotchPanel*>(this)->m_mouseEvents.notify(); },
        Qt::QueuedConnection);
}

std::optional<X11PointerWatch::Pointer> QtNotchPanel::askPointer() const {
    if (!m_pointerWatch) {
        // The toolkit's connection, when there is no watch; its own record of
        // the buttons holds only those pressed over its windows.
        xcb_connection_t* connection = x11Connection();
        if (!connection)
            return std::nullopt;
        return X11PointerWatch::ask(connection,
                                    xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
    }
    // Over the watch's connection, which wakes nobody but us.
    const std::optional<X11PointerWatch::Pointer> pointer = m_pointerWatch->pointer();
    if (!isHearingPointer())
        return pointer; // what came waits for the end of the quiet time
    // What came with the answer is read now: the socket no longer says so. A
    // move may be newer than the answer and is told on the next turn.
    const X11PointerWatch::Heard heard = takePointerEvents();
    if (heard.moved)
        tellMouseEventsLater();
    if (pointer && !heard.buttons)
        m_knownButtons = pointer->buttonHeld;
    return pointer;
}

Point QtNotchPanel::mouseLocation() const {
    const std::optional<X11PointerWatch::Pointer> pointer = askPointer();
    const QPointF global =
        pointer ? fromNativePixels(QPoint(pointer->x, pointer->y)) : QPointF(QCursor::pos());
    return desktopCoordinates().screenSpace(Point{global.x(), global.y()});
}

bool QtNotchPanel::isMouseButtonDown() const {
    if (!x11Connection())
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    // A press still waiting in the watch's socket counts before what is
    // known; read here, a move reaches the observers on the next turn all the
    // same.
    if (m_knownButtons && takePointerEvents().moved)
        tellMouseEventsLater();
    if (m_knownButtons)
        return *m_knownButtons;
    const std::optional<X11PointerWatch::Pointer> pointer = askPointer();
    return pointer && pointer->buttonHeld;
}

Subscription QtNotchPanel::observeMouseEvents(std::function<void()> onEvent) {
    if (!m_pointerWatch && x11Connection()) {
        m_pointerWatch = X11PointerWatch::connect();
        if (m_pointerWatch) {
            m_pointerNotifier =
                std::make_unique<QSocketNotifier>(m_pointerWatch->fileDescriptor(), QSocketNotifier::Read);
            QObject::connect(m_pointerNotifier.get(), &QSocketNotifier::activated, m_pointerNotifier.get(),
                             [this] { hearMouseEvents(); });
            m_quietEnd = std::make_unique<QTimer>();
            m_quietEnd->setSingleShot(true);
            // On time: a pointer that may have reached the notch meanwhile is
            // heard at once.
            m_quietEnd->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_quietEnd.get(), &QTimer::timeout, m_quietEnd.get(), [this] {
                m_pointerNotifier->setEnabled(true);
                hearMouseEvents();
            });
        }
    }
    return m_mouseEvents.add(std::move(onEvent));
}

void QtNotchPanel::hearMouseEvents() {
    if (takePointerEvents().moved)
        m_mouseEvents.notify();
}

void QtNotchPanel::quietMouseEvents(double seconds) {
    if (!m_pointerNotifier || !(seconds > 0))
        return;
    // What comes meanwhile waits in the socket and is read in one go.
    m_pointerNotifier->setEnabled(false);
    m_knownButtons.reset();
    m_quietEnd->start(static_cast<int>(std::ceil(seconds * 1000)));
}

void QtNotchPanel::setIgnoresMouseEvents(bool ignores) {
    m_window->setIgnoresMouseEvents(ignores);
}

bool QtNotchPanel::ignoresMouseEvents() const {
    return m_window->ignoresMouseEvents();
}

void QtNotchPanel::popUpMenu(const std::vector<MenuTarget::Item>& items, Point location,
                             const std::function<void(int tag)>& chosen) {
    QMenu menu(m_window.get());
    for (const MenuTarget::Item& item : items) {
        if (!item.tag) {
            menu.addSeparator();
            continue;
        }
        // Titles come from the items: a symbol such as "M&M" is shown as written.
        QAction* action = menu.addAction(toMenuText(item.title));
        action->setData(*item.tag);
        action->setCheckable(item.isChecked);
        action->setChecked(item.isChecked);
    }
    const QPoint local(static_cast<int>(std::lround(location.x)),
                       static_cast<int>(std::lround(m_window->height() - location.y)));
    // Runs the menu's own loop until it closes.
    if (const QAction* action = menu.exec(m_window->mapToGlobal(local)))
        chosen(action->data().toInt());
}

QWidget& QtNotchPanel::widget() const {
    return *m_window;
}

std::optional<uint32_t> QtNotchPanel::nativeWindow() const {
    return m_window->nativeWindow();
}

const std::optional<std::vector<WindowRegion::PixelRect>>& QtNotchPanel::appliedRegion() const {
    return m_window->region();
}

} // namespace corvane
