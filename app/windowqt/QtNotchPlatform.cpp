/*
 * Supplies the notch controller with concrete Qt, X11, D-Bus, keyring and libcurl services behind
 * abstract interfaces. Factory methods pass ownership of what they build to the caller. Some state
 * stays here between calls: the timer service lent to the screen observer, the first power-profile
 * answer, and a pointer to the panel, through which makePanel() provides the window that
 * makeOnboardingHost() builds on.
 */
#include "app/windowqt/QtNotchPlatform.h"

#include "BuildSettings.h"
#include "app/onboardingqt/QtOnboardingHost.h"
#include "app/settingsqt/QtSettingsWindow.h"
#include "app/windowqt/QtNotchPanel.h"
#include "app/windowqt/ScreenObserver.h"
#include "app/windowqt/X11DesktopWindows.h"
#include "engine/async/SystemClock.h"
#include "platform/dbus/Notifier.h"
#include "platform/dbus/PowerProfileWatcher.h"
#include "platform/dbus/SystemWatchers.h"
#include "platform/keyring/KeyringStore.h"
#include "platform/net/CurlTransport.h"
#include "platform/qt/QtMainExecutor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace corvane {

QtNotchPlatform::QtNotchPlatform()
    : m_mainExecutor(std::make_shared<QtMainExecutor>()) {}

QtNotchPlatform::~QtNotchPlatform() = default;

NowFunction QtNotchPlatform::now() {
    return systemNow();
}

AppFiles::Environment QtNotchPlatform::files() {
    return AppFiles::Environment::current();
}

std::string QtNotchPlatform::version() {
    return build::version;
}

bool QtNotchPlatform::isLowPower() {
    // Known before anything moves, so a machine saving power starts slow
    // instead of slowing down a moment later.
    if (!m_isLowPower)
        m_isLowPower = PowerProfileWatcher::isPowerSaver();
    // The first answer is kept for the life of this object, so a later change of power profile
    // does not show here.
    return *m_isLowPower;
}

void QtNotchPlatform::openURL(const Url& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url.string()), QUrl::StrictMode));
}

void QtNotchPlatform::terminate() {
    // exit() only asks the event loop to end and then returns, so the caller's remaining code
    // still runs; it does nothing if the loop has not started.
    QCoreApplication::exit(0);
}

std::unique_ptr<NotchPanel> QtNotchPlatform::makePanel() {
    auto panel = std::make_unique<QtNotchPanel>();
    // Borrowed, not owned: the caller holds the panel, and another call would point this at the
    // newer one.
    m_panel = panel.get();
    return panel;
}

std::unique_ptr<ScreenSource> QtNotchPlatform::makeScreens() {
    // The observer keeps a reference to m_timers, so it must not outlive this platform.
    return std::make_unique<ScreenObserver>(m_timers);
}

std::unique_ptr<DesktopWindows> QtNotchPlatform::makeDesktopWindows() {
    return std::make_unique<X11DesktopWindows>();
}

std::vector<std::unique_ptr<LifecycleWatcher>> QtNotchPlatform::makeLifecycleWatchers() {
    return SystemWatchers::make();
}

std::shared_ptr<SecretStore> QtNotchPlatform::makeSecretStore(const std::string& service) {
    return std::make_shared<KeyringStore>(service);
}

std::unique_ptr<AlertNotifier> QtNotchPlatform::makeNotifier() {
    return std::make_unique<Notifier>();
}

std::shared_ptr<HTTPTransport> QtNotchPlatform::makeTransport(const std::string& userAgent) {
    return std::make_shared<CurlTransport>(userAgent);
}

std::unique_ptr<SettingsWindowController> QtNotchPlatform::makeSettingsWindow(SettingsModel& model) {
    return std::make_unique<QtSettingsWindow>(model, build::version);
}

std::unique_ptr<OnboardingHostingView> QtNotchPlatform::makeOnboardingHost(OnboardingModel& model) {
    return std::make_unique<QtOnboardingHost>(model, m_panel->widget());
}

} // namespace corvane
