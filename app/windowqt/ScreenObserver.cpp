/*
 * Turns Qt's screen signals into a single delayed notification and answers which screen to use and
 * how large it is. After start(), signals from the application and from each screen lead to
 * changed(), which calls onChange from a zero-delay timer. target() does not depend on start(): it
 * reads Qt's screen list afresh on every call and caches nothing.
 */
#include "app/windowqt/ScreenObserver.h"

#include "app/window/DesktopCoordinates.h"
#include "app/window/ScreenChoice.h"
#include "platform/qt/QtConversion.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvane {

ScreenObserver::ScreenObserver(TimerService& timers)
    : m_timers(timers) {}

void ScreenObserver::start() {
    if (m_started)
        return;
    m_started = true;
    auto* application = qGuiApp;
    QObject::connect(application, &QGuiApplication::screenAdded, &m_context, [this](QScreen* screen) {
        // A screen attached later needs its own connections, since the loop at the end of start()
        // covers just those present at that moment. Removal needs no counterpart, because Qt drops
        // a connection when its sender is destroyed.
        watch(screen);
        changed();
    });
    QObject::connect(application, &QGuiApplication::screenRemoved, &m_context,
                     [this](QScreen*) { changed(); });
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, &m_context,
                     [this](QScreen*) { changed(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenObserver::watch(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &m_context, [this] { changed(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, &m_context, [this] { changed(); });
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &m_context, [this] { changed(); });
}

void ScreenObserver::changed() {
    // A set m_pending means a call is already due, so a burst of, say, three signals before the
    // timer fires gives one onChange.
    if (m_pending)
        return;
    m_pending = m_timers.oneShot(0, 0, [this] {
        m_pending.reset();
        if (onChange)
            onChange();
    });
}

std::optional<ScreenSource::Screen> ScreenObserver::target() const {
    const QScreen* screen = targetScreen();
    if (!screen)
        return std::nullopt;
    return Screen{screen->name().toStdString(), metrics(*screen)};
}

QScreen* ScreenObserver::targetScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ScreenChoice::Candidate> candidates;
    for (const QScreen* screen : screens)
        candidates.push_back({screen->name().toStdString(), metrics(*screen).safeAreaTop});
    // Candidates are in the same order as screens, so the chosen index leads straight back to its
    // QScreen.
    const auto index = ScreenChoice::target(candidates);
    return index ? screens[static_cast<qsizetype>(*index)] : nullptr;
}

ScreenMetrics ScreenObserver::metrics(const QScreen& screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The first listed screen is the reference for converting coordinates; with an empty list the
    // given screen stands in, so front() is not called on an empty list.
    const Rect primary = fromQRect(screens.isEmpty() ? screen.geometry() : screens.front()->geometry());
    const DesktopCoordinates coordinates(primary);
    ScreenMetrics metrics;
    metrics.frame = coordinates.screenSpace(fromQRect(screen.geometry()));
    metrics.visibleFrame = coordinates.screenSpace(fromQRect(screen.availableGeometry()));
    // No Linux screen reports a camera housing: no top inset, no areas beside it.
    metrics.safeAreaTop = 0;
    metrics.backingScale = screen.devicePixelRatio();
    return metrics;
}

} // namespace corvane
