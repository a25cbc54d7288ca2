/*
 * Reports desktop changes and window positions from an X connection, using Qt's screens to convert
 * coordinates. Changes travel from the connection's socket through deliver() to the callback given
 * to watch(). The query methods use the same connection, so they finish by checking for changes
 * that arrived meanwhile. Without a connection, queries give empty or zero results and watch()
 * merely stores the callback.
 */
#include "app/windowqt/X11DesktopWindows.h"

#include "app/window/DesktopCoordinates.h"
#include "platform/qt/QtConversion.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <utility>

namespace corvane {

X11DesktopWindows::X11DesktopWindows(const std::string& display)
    : m_desktop(X11Desktop::connect(display)) {}

X11DesktopWindows::~X11DesktopWindows() = default;

void X11DesktopWindows::watch(std::function<void(Event)> onEvent) {
    m_onEvent = std::move(onEvent);
    // A second call replaces the callback but keeps the existing notifier and connection.
    if (!m_desktop || m_notifier)
        return;
    m_desktop->watch();
    m_notifier = std::make_unique<QSocketNotifier>(m_desktop->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_context, [this] { deliver(); });
    deliverQueuedSoon();
}

std::optional<double> X11DesktopWindows::primaryScreenHeight() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return std::nullopt;
    // Height in Qt's device-independent pixels: a 2160-pixel-high screen with a device pixel ratio
    // of 2 gives 1080.
    return screens.front()->geometry().height();
}

std::vector<FullScreenDetector::Window> X11DesktopWindows::onScreenWindows() {
    std::vector<FullScreenDetector::Window> windows;
    if (!m_desktop)
        return windows;
    for (const X11Desktop::Window& window : m_desktop->windows())
        windows.push_back({window.layer, windowListRect(window.bounds), window.owner});
    deliverQueuedSoon();
    return windows;
}

uint64_t X11DesktopWindows::presentationOptions(const Rect& screen) {
    if (!m_desktop)
        return 0;
    const std::optional<X11Desktop::Window> active = m_desktop->activeWindow();
    deliverQueuedSoon();
    if (!active || !active->isFullScreen)
        return 0;
    const Rect bounds = windowListRect(active->bounds);
    // The window's centre decides which screen it belongs to. For a screen at (0, 0) sized 1920 by
    // 1080, a full-screen window of that size at x = 1920 has its centre at (2880, 540), so the
    // result is 0.
    return screen.contains({bounds.midX(), bounds.midY()}) ? fullScreenPresentation : 0;
}

Rect X11DesktopWindows::windowListRect(const Rect& pixels) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<DesktopCoordinates::Screen> scales;
    for (const QScreen* screen : screens)
        scales.push_back({fromQRect(screen->geometry()), screen->devicePixelRatio()});
    // Pixels become desktop coordinates first, using every screen's geometry and scale, and only
    // then window-list coordinates relative to the first screen.
    const Rect desktop = DesktopCoordinates::desktopFromPixels(pixels, scales);
    if (screens.isEmpty())
        return desktop;
    return DesktopCoordinates(fromQRect(screens.front()->geometry())).windowList(desktop);
}

void X11DesktopWindows::deliver() {
    // Cleared before the callbacks run, so a query made from inside one can queue another
    // delivery.
    m_deliverySoon = false;
    if (!m_desktop)
        return;
    for (const X11Desktop::Change change : m_desktop->takeChanges()) {
        // Changes are taken from the queue even without a callback, and are then dropped.
        if (!m_onEvent)
            continue;
        switch (change) {
        case X11Desktop::Change::currentDesktop:
            m_onEvent(Event::spaceChanged);
            break;
        case X11Desktop::Change::activeWindow:
            m_onEvent(Event::applicationActivated);
            break;
        case X11Desktop::Change::activeWindowState:
            m_onEvent(Event::presentationChanged);
            break;
        }
    }
}

void X11DesktopWindows::deliverQueuedSoon() {
    // Reading a reply can also pull events off the socket, leaving the notifier nothing to wake
    // for. The notifier exists only with a connection, so testing it first also guards the use of
    // m_desktop.
    if (m_deliverySoon || !m_notifier || !m_desktop->hasChanges())
        return;
    m_deliverySoon = true;
    // Queued rather than called directly, so the callback does not run in the middle of a query.
    QMetaObject::invokeMethod(
        &m_context, [this] { deliver(); }, Qt::QueuedConnection);
}

} // namespace corvane
