/*
 * Builds the settings window on demand and drops it, with its QML engine and adapters, after it
 * closes. show() selects the tab, builds the content if there is none, then brings the window
 * forward. A close event seen by the event filter queues a check that frees the content if the
 * window is still hidden. The model lives outside the content, so state held there carries over to
 * the next window.
 */
#include "app/settingsqt/QtSettingsWindow.h"

#include "app/settingsqt/QmlAlertsTab.h"
#include "app/settingsqt/QmlDataTab.h"
#include "app/settingsqt/QmlFollowingTab.h"
#include "app/settingsqt/QmlGeneralTab.h"
#include "app/settingsqt/QmlMarketsTab.h"
#include "app/settingsqt/QmlPlacementTab.h"
#include "app/settingsqt/QmlSettings.h"
#include "app/settingsqt/QmlSettingsModel.h"
#include "app/settingsqt/QmlTickerTab.h"
#include "app/settingsqt/QuickFlowLayout.h"
#include "engine/base/Log.h"
#include "platform/qt/QtConversion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <malloc.h>

namespace corvane {

namespace {

const QUrl windowSource(QStringLiteral("qrc:/qt/qml/Corvane/Settings/SettingsWindow.qml"));

} // namespace

// What one window needs, dropped with it: the engine, the adapters the views
// bind to and the window, which goes first.
struct QtSettingsWindow::Content {
    explicit Content(SettingsModel& model)
        : settings(model.settings())
        , model(model)
        , general(model)
        , following(model)
        , markets(model, Locale::fromEnvironment())
        , placement(model)
        , ticker(model)
        , alerts(model)
        , data(model) {}

    // Members are destroyed in reverse order: the window first, then the adapters its bindings
    // read, and the engine last. Keep the engine at the top and the window at the bottom.
    QQmlEngine engine;
    QmlSettings settings;
    QmlSettingsModel model;
    QmlGeneralTab general;
    QmlFollowingTab following;
    QmlMarketsTab markets;
    QmlPlacementTab placement;
    QmlTickerTab ticker;
    QmlAlertsTab alerts;
    QmlDataTab data;
    std::unique_ptr<QQuickWindow> window;
};

QtSettingsWindow::QtSettingsWindow(SettingsModel& model, std::string version)
    : m_model(model)
    , m_version(std::move(version)) {}

// Defined here because destroying m_content needs the complete Content type.
QtSettingsWindow::~QtSettingsWindow() = default;

QQuickWindow* QtSettingsWindow::window() const {
    return m_content ? m_content->window.get() : nullptr;
}

bool QtSettingsWindow::isWindowVisible() const {
    return window() && window()->isVisible();
}

void QtSettingsWindow::show(std::optional<SettingsModel::Tab> tab) {
    // Set before building, so that a new window already starts on this tab.
    if (tab)
        m_model.setSelectedTab(*tab);
    if (!m_content)
        build();
    // Still null when build() failed. m_content is then empty too, so the next call tries again.
    QQuickWindow* shown = window();
    if (!shown)
        return;
    // A minimized window is put back to its normal state first; raising alone would not restore
    // it.
    if (shown->visibility() == QWindow::Minimized)
        shown->showNormal();
    else
        shown->show();
    shown->raise();
    shown->requestActivate();
    Log::app().info("Settings opened");
}

void QtSettingsWindow::build() {
    // Decided for the program before its first Qt Quick window; later requests are ignored.
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QuickFlowLayout::registerType();
    auto content = std::make_unique<Content>(m_model);
    // Queued, so a quit asked for by QML code runs from the event loop and not while the engine is
    // still executing that code.
    QObject::connect(&content->engine, &QQmlEngine::quit, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    QQmlComponent component(&content->engine, windowSource);
    // The adapters are passed as QObject pointers and remain owned by `content`, which has to
    // outlive the window using them.
    const QVariantMap properties{
        {"settings", QVariant::fromValue<QObject*>(&content->settings)},
        {"model", QVariant::fromValue<QObject*>(&content->model)},
        {"general", QVariant::fromValue<QObject*>(&content->general)},
        {"following", QVariant::fromValue<QObject*>(&content->following)},
        {"markets", QVariant::fromValue<QObject*>(&content->markets)},
        {"placement", QVariant::fromValue<QObject*>(&content->placement)},
        {"ticker", QVariant::fromValue<QObject*>(&content->ticker)},
        {"alerts", QVariant::fromValue<QObject*>(&content->alerts)},
        {"dataTab", QVariant::fromValue<QObject*>(&content->data)},
        {"version", toQString(m_version)},
    };
    // The properties are set during creation, before the bindings are first evaluated, so those
    // never see a missing adapter.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // Covers both a failed creation, where root is null, and a root object that is no window.
    // Returning destroys root and then `content`, leaving m_content empty.
    if (!window) {
        Log::app().error("Settings window failed: " + component.errorString().toStdString());
        return;
    }
    // Ownership moves from root to `content`; without the release both pointers would delete the
    // window.
    root.release();
    content->window.reset(window);
    // Centres the window in the screen area left free by panels. With 1920x1040 available at the
    // origin, an 800x600 window gets its top left corner at (560, 220). Without a screen the
    // position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->setPosition(frame.topLeft());
    }
    window->installEventFilter(this);
    // Stored last, so window() returns null until everything has succeeded.
    m_content = std::move(content);
}

bool QtSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window())
        windowWillClose();
    // Lets the event go on to the window, which still has to handle its own close.
    return false;
}

void QtSettingsWindow::windowWillClose() {
    Log::app().info("Settings closed");
    // Not inside the window's own close: the window is dropped once it is gone
    // from the screen, unless it was shown again by then.
    QTimer::singleShot(0, this, [this] {
        // Also true when the window refused to close. With `this` as the timer's context, the
        // check is dropped if this object is destroyed first.
        if (isWindowVisible())
            return;
        // Does nothing if an earlier queued check has already dropped the content. The next show()
        // builds everything anew.
        m_content.reset();
        // Hands the engine's freed heap back to the system rather than keeping
        // it for a window that may never open again.
        ::malloc_trim(0);
    });
}

} // namespace corvane
